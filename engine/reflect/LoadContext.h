#pragma once
// What a field loader may ask of the scene loader: where it is (for messages),
// and references resolved once every object of the load exists.
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SceneObject;

// A scene or template file that cannot be loaded. The message names the file,
// the object path and the field.
class SceneLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class LoadContext {
public:
    virtual ~LoadContext() = default;

    // Throws SceneLoadError naming the file, object path and field.
    [[noreturn]] virtual void fail(std::string_view problem) const = 0;

    // Runs fn after every object of the load exists, with the same file, object
    // path and field in force for its messages.
    virtual void defer(std::function<void(LoadContext&)> fn) = 0;

    // "@A/B" relative to the file's root ("@/" the root itself, a last segment may
    // end in '*' to match children in order), "tag:Name", "template:Name".
    // Only valid inside a deferred function. Fails on a dangling reference.
    virtual std::vector<SceneObject*> resolve(std::string_view reference, bool allowMany) = 0;

    // The field being loaded, for nested values ("transitionParams[1].delay").
    virtual void pushField(std::string_view part) = 0;
    virtual void popField() = 0;
};

// Pushes a field name part for the lifetime of the guard.
class FieldScope {
public:
    FieldScope(LoadContext& ctx, std::string_view part) : ctx_(ctx) { ctx_.pushField(part); }
    ~FieldScope() { ctx_.popField(); }
    FieldScope(const FieldScope&) = delete;
    FieldScope& operator=(const FieldScope&) = delete;

private:
    LoadContext& ctx_;
};

class Component;

// Copying a tree: maps originals inside the copied tree to their copies.
class CopyContext {
public:
    virtual ~CopyContext() = default;
    virtual SceneObject* mapObject(const SceneObject* original) const = 0;
    virtual Component* mapComponent(const Component* original) const = 0;
};

}  // namespace engine
