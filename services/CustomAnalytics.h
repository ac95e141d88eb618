#pragma once
// The analytics sink. Screens name their events here; the shipped game sends them
// nowhere. A Recorder, while alive, keeps the names (tests).
#include <string>
#include <vector>

class CustomAnalytics {
public:
    static void logLevelStarted(int level);
    static void logLevelFailed(int level);
    static void logLevelCompleted(int level);
    static void logDesignEvent(const std::string& eventName);
    static void spent_virtual_currency(const std::string& item, int amount);
    static void earn_virtual_currency(const std::string& source, int amount);
    static void upgrade_item(const std::string& item);

    class Recorder {
    public:
        Recorder();
        ~Recorder();
        Recorder(const Recorder&) = delete;
        Recorder& operator=(const Recorder&) = delete;
        // Design-event names, in order.
        const std::vector<std::string>& events() const { return events_; }

    private:
        friend class CustomAnalytics;
        std::vector<std::string> events_;
        Recorder* outer_;
    };
};
