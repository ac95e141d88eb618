#pragma once
// The persistent map from text keys to whole numbers or texts that holds the
// player's progress. A value keeps the kind it was written with: reading a
// text with getInt (or a number with getString) gives the default.
#include <cstdint>
#include <string>

namespace engine {

// What a key holds, exactly as found: for checking values that were damaged
// or edited outside the game.
struct StoredValue {
    enum class Kind {
        Missing,     // no such key
        Integer,     // `integer`, possibly beyond what an int holds
        Text,        // `text`
        Other,       // a kind this store never writes; `text` says what it is
        Unreadable,  // the read itself failed (already logged); the key may well be there
    };
    Kind kind = Kind::Missing;
    int64_t integer = 0;
    std::string text;
};

class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;

    virtual bool hasKey(const std::string& key) const = 0;
    virtual int getInt(const std::string& key, int defaultValue = 0) const = 0;
    virtual std::string getString(const std::string& key, const std::string& defaultValue = "") const = 0;
    virtual StoredValue inspect(const std::string& key) const = 0;

    // Each write is kept before it returns. False when the store refused it;
    // the previous value is then still in place.
    virtual bool setInt(const std::string& key, int value) = 0;
    virtual bool setString(const std::string& key, const std::string& value) = 0;
    // True when the key is absent afterwards, whether or not it was there.
    virtual bool deleteKey(const std::string& key) = 0;

    // Keys that belong together are written in a batch: reads see each write at
    // once, but the writes are kept all together at the outermost commitBatch,
    // or not at all when the batch is rolled back, a write in it fails, or the
    // process dies first. Batches nest; an inner rollback drops the whole batch.
    // False when the store refused the batch: then none of its writes are kept,
    // and writes after a failure inside a batch are refused until it ends.
    bool beginBatch();
    bool commitBatch();
    void rollbackBatch();
    bool inBatch() const { return depth_ > 0; }

    // Why the last refused write or batch was refused, as a sentence, or empty. A store
    // says nothing itself of what goes wrong inside a batch: the batch's owner says it
    // in one line, with this.
    virtual std::string lastProblem() const { return {}; }

protected:
    // What each store does at the outermost begin, commit and rollback. A store
    // without transactions of its own can keep the batch's writes aside and
    // apply them in one step at commit (the browser's storage, where nothing
    // interrupts a step that runs to completion).
    virtual bool startTransaction() = 0;
    virtual bool commitTransaction() = 0;
    virtual void rollbackTransaction() = 0;

    // For the stores' write paths: inside a batch, a failed write dooms it and
    // later writes are not attempted, so nothing half-done can be committed.
    void markBatchFailed() {
        if (depth_ > 0) failed_ = true;
    }
    bool batchRefusesWrites() const { return depth_ > 0 && failed_; }

private:
    int depth_ = 0;
    bool failed_ = false;
};

// Writes made while it lives are one batch of `store`: commit() keeps them,
// leaving without commit() (an exception on the way) drops them.
class WriteBatch {
public:
    explicit WriteBatch(KeyValueStore& store) : store_(store) { store_.beginBatch(); }
    ~WriteBatch() {
        if (!done_) store_.rollbackBatch();
    }
    WriteBatch(const WriteBatch&) = delete;
    WriteBatch& operator=(const WriteBatch&) = delete;

    // False when nothing of the batch was kept.
    bool commit() {
        done_ = true;
        return store_.commitBatch();
    }

private:
    KeyValueStore& store_;
    bool done_ = false;
};

}  // namespace engine
