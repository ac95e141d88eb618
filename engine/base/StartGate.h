#pragma once
// Work that can wait until the first frame is on screen waits here. A window closes the
// gate while it starts and opens it once its first frame is presented (or it gives up),
// so that such work on other threads (loading a library, looking up a host) does not
// compete with the start for the dynamic loader's lock and the cores. Headless, in the
// browser and in tests nothing closes it, and waiting returns at once.
namespace engine::startGate {

void close();
void open();
bool isOpen();
// Waits until the gate is open or `maxSeconds` pass; true when it is open.
bool waitOpen(double maxSeconds);

// Closes the gate for its lifetime, so that every way out of a start opens it again.
class Closed {
public:
    Closed() { close(); }
    ~Closed() { open(); }
    Closed(const Closed&) = delete;
    Closed& operator=(const Closed&) = delete;
};

}  // namespace engine::startGate
