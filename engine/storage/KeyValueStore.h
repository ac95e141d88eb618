#pragma once
// The persistent map from text keys to whole numbers or texts that holds the
// player's progress. A value keeps the kind it was written with: reading a
// text with getInt (or a number with getString) gives the default.
#include <string>

namespace engine {

class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;

    virtual bool hasKey(const std::string& key) const = 0;
    virtual int getInt(const std::string& key, int defaultValue = 0) const = 0;
    virtual std::string getString(const std::string& key, const std::string& defaultValue = "") const = 0;

    // Each write is kept before it returns. False when the store refused it;
    // the previous value is then still in place.
    virtual bool setInt(const std::string& key, int value) = 0;
    virtual bool setString(const std::string& key, const std::string& value) = 0;
    // True when the key is absent afterwards, whether or not it was there.
    virtual bool deleteKey(const std::string& key) = 0;
};

}  // namespace engine
