/*
 * Fixed strings that DragableItems and DragablePapers compare with object tags to decide which
 * contact counts as a drop. The comparison is exact, so letter case and the inner space in "Card
 * Slot" or "Card Machine" must match the tag on the object; a mismatch makes the contact pass
 * without a log line.
 */
#pragma once
// Tag names borne by the draggable items and their drop targets.
#include <string_view>

struct Constants {
    static constexpr std::string_view menuCameraTag = "MenuCamera";
    static constexpr std::string_view mainCameraTag = "MainCamera";
    static constexpr std::string_view cardSlot = "Card Slot";
    static constexpr std::string_view bag = "Bag";
    static constexpr std::string_view cash = "Cash";
    static constexpr std::string_view card = "Card";
    static constexpr std::string_view receipt = "Receipt";
    static constexpr std::string_view token = "Token";
    static constexpr std::string_view safe = "Safe";
    static constexpr std::string_view keyboard = "Keyboard";
    static constexpr std::string_view cardMachine = "Card Machine";
    static constexpr std::string_view envelope = "Envelope";
    static constexpr std::string_view cheque = "Cheque";
    static constexpr std::string_view customer = "Customer";
    static constexpr std::string_view animationTrigger = "Trigger";
};
