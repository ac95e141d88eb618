/*
 * Counts nested batches so that only the outermost level reaches the store's transaction; one
 * failure flag serves all levels.
 */
#include "engine/storage/KeyValueStore.h"

namespace engine {

bool KeyValueStore::beginBatch() {
    if (depth_++ == 0) failed_ = !startTransaction();
    return !failed_;
}

bool KeyValueStore::commitBatch() {
    if (depth_ == 0) return false;  // no batch to commit
    if (--depth_ > 0) return !failed_;
    bool kept = !failed_ && commitTransaction();
    // Also reached after a refused start, so rollbackTransaction must cope with no open
    // transaction.
    if (!kept) rollbackTransaction();
    failed_ = false;
    return kept;
}

void KeyValueStore::rollbackBatch() {
    if (depth_ == 0) return;
    failed_ = true;
    if (--depth_ > 0) return;
    rollbackTransaction();
    failed_ = false;
}

}  // namespace engine
