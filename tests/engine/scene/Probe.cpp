/*
 * Defines the one journal shared by every Probe and registers the fields, operations and sequences
 * under string names. The result counters, such as pings and ticks, stay unregistered.
 */
#include "Probe.h"

namespace probe {

std::vector<std::string>& journal() {
    // Built on the first call; entries stay until a caller clears them.
    static std::vector<std::string> j;
    return j;
}

TR_REFLECT(Probe, engine::Component) {
    t.field("label", &Probe::label);
    t.field("value", &Probe::value);
    t.field("speed", &Probe::speed);
    t.field("other", &Probe::other);
    t.field("peer", &Probe::peer);
    t.field("items", &Probe::items);
    t.field("onDone", &Probe::onDone);
    t.op("Ping", &Probe::Ping);
    t.op("PingWith", &Probe::PingWith);
    t.op("Say", &Probe::Say);
    t.op("SetPace", &Probe::SetPace);
    t.op("Explode", &Probe::Explode);
    t.sequence("Every", &Probe::Every);
    t.sequence("StopsItself", &Probe::StopsItself);
    t.sequence("UntilValue", &Probe::UntilValue);
    t.sequence("Faulty", &Probe::Faulty);
}

}  // namespace probe
