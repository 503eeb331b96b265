// Must not compile: a type that forgot its own setup() reaches the fallback.
#include "Plinth/CustomProtocols/StaticSetupable.h"

class Forgetful : public StaticSetupable<Forgetful> {};

int main() {
    Forgetful::setup();
}
