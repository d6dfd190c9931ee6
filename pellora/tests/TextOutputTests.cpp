#include <gtest/gtest.h>

#include "RecordingPrinter.h"
