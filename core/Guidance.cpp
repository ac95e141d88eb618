/*
 * Tracks which guides the player still needs: services carried out are bits of one saved integer,
 * read from storage at each query, while the on/off switch lives in memory only and starts on.
 */
#include "core/Guidance.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/storage/Storage.h"
#include "progress/ContentRules.h"

namespace guidance {
namespace {
bool g_enabled = true;
constexpr const char* kKey = "ServicesLearned";
constexpr int kServices = 6;

int learnedBits() { return engine::Storage::get().getInt(kKey, 0); }
bool isService(int n) { return n >= 1 && n <= kServices; }
}  // namespace

bool enabled() { return g_enabled; }
void setEnabled(bool on) { g_enabled = on; }

bool guidesWholeLevel(int level) { return g_enabled && (level == 0 || level == tables::kFirstBankLevel); }

bool isNew(int activityNumber) { return g_enabled && isService(activityNumber) && !(learnedBits() & (1 << activityNumber)); }

void learned(int activityNumber) {
    // The range check also guards the shift and the index into names below.
    if (!isService(activityNumber)) return;
    const int bits = learnedBits();
    if (bits & (1 << activityNumber)) return;
    // Bit n stands for service n, so bit 0 stays unused: with 2 saved, learning service 3 stores 2
    // | 8 = 10.
    engine::Storage::get().setInt(kKey, bits | (1 << activityNumber));
    static const char* const names[kServices + 1] = {
        "", "open an account", "collect a card", "cash deposit", "cheque cash", "utility bills", "balance inquiry"};
    engine::logInfo(std::string("service learned: ") + names[activityNumber] + (g_enabled ? ", with its guide" : ""));
}

void forgetAll() { engine::Storage::get().deleteKey(kKey); }

}  // namespace guidance
