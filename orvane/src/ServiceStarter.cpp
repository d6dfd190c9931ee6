// orvane-services: started by the user's service manager when the user's
// session (or, for a lingering user, the machine) starts; starts the suite's
// services that are marked to start automatically.
#include <orvane/ServiceFunctions.h>

int main() { return orvane::OrvaneStartAutomaticServices(60000) == 0 ? 0 : 1; }
