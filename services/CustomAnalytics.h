#pragma once
// The analytics sink. Screens hand it the names of what the player did; this build
// sends nothing anywhere, so every operation takes its arguments and does nothing.
// Screens call it as if it reported, so a real sink can take its place unchanged.
// A Recorder, while alive, keeps the design-event names (tests).
#include <string>
#include <string_view>
#include <vector>

class CustomAnalytics {
public:
    static void logLevelStarted(std::string_view level) { (void)level; }
    static void logLevelFailed(std::string_view level) { (void)level; }
    static void logLevelCompleted(std::string_view level) { (void)level; }
    static void logDesignEvent(std::string_view event);
    static void spent_virtual_currency(std::string_view currency, std::string_view item, int amount) {
        (void)currency, (void)item, (void)amount;
    }
    static void earn_virtual_currency(std::string_view currency, std::string_view source, int amount) {
        (void)currency, (void)source, (void)amount;
    }
    static void upgrade_item(std::string_view item, int level) { (void)item, (void)level; }

    class Recorder {
    public:
        Recorder();
        ~Recorder();
        Recorder(const Recorder&) = delete;
        Recorder& operator=(const Recorder&) = delete;
        const std::vector<std::string>& events() const { return events_; }

    private:
        friend class CustomAnalytics;
        std::vector<std::string> events_;
        Recorder* outer_;
    };
};
