// Must not compile: a type that forgot its own setup() reaches the fallback.
#include "StaticSetupable.h"

class Forgetful : public StaticSetupable<Forgetful> {};

int main() {
    Forgetful::setup();
}
