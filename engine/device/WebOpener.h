#pragma once
// Opens a web address in the user's browser (store pages, the privacy policy).
// Natively the address is handed to xdg-open as a single argument, never through a
// shell; the browser build opens a new tab, and tests record instead.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class WebOpener {
public:
    // Hands a checked address to the platform; returns false when it could not.
    using Launcher = std::function<bool(const std::string& address)>;

    // Checks the address, then launches it. Never waits for the browser. A refused
    // or failed address is logged and false is returned. One address is launched at
    // most once in kSecondsBetween: a burst of taps on one link button starts one browser
    // (the taps after the first return true, as the page is on its way).
    static bool open(const std::string& address);
    static constexpr std::chrono::milliseconds kSecondsBetween{1000};

    // Replaces how checked addresses are launched; an empty launcher restores the
    // native one. Returns the launcher that was installed before. The openings so far
    // are forgotten.
    static Launcher setLauncher(Launcher launcher);

    // Where the time between openings is read (tests step it); empty: the steady clock.
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static void setClock(Clock clock);
    // How a checked address is handed over when no launcher is installed: natively to
    // xdg-open (SystemBrowser.cpp), in the browser build in a new tab.
    static bool launchDefault(const std::string& address);
};

inline bool openWebAddress(const std::string& address) { return WebOpener::open(address); }

// While alive, checked addresses are recorded here instead of opening a browser.
class RecordingWebOpener {
public:
    RecordingWebOpener();
    ~RecordingWebOpener();
    RecordingWebOpener(const RecordingWebOpener&) = delete;
    RecordingWebOpener& operator=(const RecordingWebOpener&) = delete;

    const std::vector<std::string>& opened() const { return opened_; }

private:
    std::vector<std::string> opened_;
    WebOpener::Launcher previous_;
};

}  // namespace engine
