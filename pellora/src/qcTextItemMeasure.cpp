#include "qcTextItem.h"

namespace pellora {

void qcTextItem::Measure() {
  LineHeights.assign(1, 0.0f);
}

}  // namespace pellora
