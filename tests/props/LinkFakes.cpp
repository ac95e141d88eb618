/*
 * Registers the fakes for reflection and names the hint fields as the test scenes spell them, so
 * scene JSON can fill them in.
 */
#include "LinkFakes.h"

namespace fakes {

TR_REFLECT(FakeAtm, engine::Component) {
    t.field("enterTut", &FakeAtm::enterTut);
    t.field("numberTut", &FakeAtm::numberTut);
    t.field("yesTut", &FakeAtm::yesTut);
    t.field("cancelTut", &FakeAtm::cancelTut);
}
TR_REFLECT(FakeDesk, engine::Component) {
    t.field("keypadTut", &FakeDesk::keypadTut);
    t.field("enterTut", &FakeDesk::enterTut);
}
TR_REFLECT(FakeCounter, engine::Component) {}

}  // namespace fakes
