/*
 * Turns scene and template JSON into detached objects and hands them to a Scene once the whole
 * load has succeeded. The text is parsed and the objects are built with their components, while
 * fields that point at other objects can queue that work with defer(). resolveAll() runs the queue
 * when the trees exist, and commit() then passes the results on. The file, object path and field
 * path kept along the way go into the fault messages, so the steps that change them have to put
 * them back. With TemplateBuild::WhenNeeded a template whose name is easy to read is kept as text
 * until something asks for it.
 */
#include "engine/content/SceneLoader.h"

#include <algorithm>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/content/JsonText.h"
#include "engine/content/Resources.h"
#include "engine/reflect/FieldTraits.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

using nlohmann::json;

// The "name" of a template file's root object, read without parsing the rest of the file
// (a template built when needed is found by that name). Nothing when the text is not
// plain enough to tell: such a file is built as the scene loads, its faults reported then.
class RootName {
public:
    explicit RootName(std::string_view text) : s_(text) {}

    // Goes through the root's keys in order, stepping over values until it meets "name": {"tag":
    // "a", "name": "Cup"} skips "a", takes the comma and returns Cup. An empty name, or a key or
    // name with an escape in it, gives nothing, because escapes are not decoded here.
    std::optional<std::string> read() {
        space();
        if (!take('{')) return std::nullopt;
        for (;;) {
            space();
            std::string_view key;
            if (!string(&key)) return std::nullopt;
            space();
            if (!take(':')) return std::nullopt;
            space();
            if (key == "name") {
                std::string_view name;
                if (!string(&name) || name.empty()) return std::nullopt;
                return std::string(name);
            }
            if (!value()) return std::nullopt;
            space();
            // A closing brace ends up here too: the object has no name, and the full build reports
            // that.
            if (!take(',')) return std::nullopt;
        }
    }

private:
    bool take(char c) {
        if (i_ >= s_.size() || s_[i_] != c) return false;
        ++i_;
        return true;
    }
    void space() {
        for (;;) {
            while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\r' || s_[i_] == '\t')) ++i_;
            // substr() accepts a start equal to the size but throws beyond it, so i_ must not be
            // past the end here. string() can overshoot after a trailing backslash, but it then
            // returns false and the scan stops.
            if (s_.substr(i_, 2) == "//") {
                // A comment on the last line may have no newline; find() then gives npos, which
                // min() turns into the end of the text.
                i_ = std::min(s_.find('\n', i_), s_.size());
            } else if (s_.substr(i_, 2) == "/*") {
                size_t end = s_.find("*/", i_ + 2);
                i_ = end == std::string_view::npos ? s_.size() : end + 2;
            } else {
                return;
            }
        }
    }
    // A string; *out is set only for one without escapes.
    bool string(std::string_view* out) {
        if (!take('"')) return false;
        size_t start = i_;
        bool plain = true;
        while (i_ < s_.size() && s_[i_] != '"') {
            // The character after a backslash is stepped over unseen, so an escaped quote does not
            // end the string.
            if (s_[i_] == '\\') {
                plain = false;
                ++i_;
            }
            ++i_;
        }
        if (i_ >= s_.size()) return false;
        if (out) {
            if (!plain) return false;
            *out = s_.substr(start, i_ - start);
        }
        ++i_;
        return true;
    }
    // Steps over one value without validating it. Braces and brackets share one depth count: [1,
    // {"a": 2}] goes 1, 2, 1, 0 and ends at the last bracket. A mismatched pair passes here and
    // shows when the full parser reads the text.
    bool value() {
        if (i_ >= s_.size()) return false;
        if (s_[i_] == '"') return string(nullptr);
        if (s_[i_] == '{' || s_[i_] == '[') {
            int depth = 0;
            while (i_ < s_.size()) {
                space();
                if (i_ >= s_.size()) return false;
                char c = s_[i_];
                // Strings are consumed whole, so a bracket inside a text does not change the
                // depth.
                if (c == '"') {
                    if (!string(nullptr)) return false;
                    continue;
                }
                ++i_;
                if (c == '{' || c == '[') ++depth;
                else if ((c == '}' || c == ']') && --depth == 0) return true;
            }
            return false;
        }
        // A number, true, false or null runs up to the next delimiter; a slash counts as one
        // because a comment may follow directly. Nothing consumed means there was no value.
        size_t start = i_;
        while (i_ < s_.size() && s_[i_] != ',' && s_[i_] != '}' && s_[i_] != ']' && s_[i_] != ' ' && s_[i_] != '\n' &&
               s_[i_] != '\r' && s_[i_] != '\t' && s_[i_] != '/')
            ++i_;
        return i_ > start;
    }

    std::string_view s_;
    size_t i_ = 0;
};

// Gathers what one load builds and holds it until commit(), so a load that throws has not added
// its objects to the scene. As the LoadContext it is also what field loaders call to report
// faults, postpone work and look up references.
class Loader final : public LoadContext {
public:
    explicit Loader(Scene& s) : scene_(s) {}

    // Field parts are joined without a separator, so callers bring their own dots: file main.json,
    // objects Hud and Cup, fields "rect" and ".width" give "main.json: Hud/Cup: rect.width:
    // unknown key".
    [[noreturn]] void fail(std::string_view problem) const override {
        std::string msg = file_;
        std::string obj;
        for (const auto& p : objectPath_) obj += (obj.empty() ? "" : "/") + p;
        if (!obj.empty()) msg += ": " + obj;
        std::string field;
        for (const auto& f : field_) field += f;
        if (!field.empty()) msg += ": " + field;
        msg += ": ";
        msg += problem;
        throw SceneLoadError(msg);
    }

    // The file, object, field and root are stored with the function because they have moved on by
    // the time resolveAll() calls it. While a template is being built its root is still null here;
    // loadTemplateText() fills it in afterwards.
    void defer(std::function<void(LoadContext&)> fn) override {
        deferred_.push_back({file_, objectPath_, field_, fileRoot_, std::move(fn)});
    }

    void pushField(std::string_view part) override { field_.emplace_back(part); }
    void popField() override { field_.pop_back(); }

    // Tags and template names are looked up in this load first and in the scene only when that
    // finds nothing. No match throws, so the result is not empty; without allowMany the first
    // match is kept.
    std::vector<SceneObject*> resolve(std::string_view ref, bool allowMany) override {
        std::vector<SceneObject*> out;
        std::string text(ref);
        if (ref.starts_with("tag:")) {
            std::string tag(ref.substr(4));
            // Templates are not searched for tags. When a template is loaded by itself objects_ is
            // empty, so its tag references go straight to the scene.
            for (const auto& t : objects_) collectTag(*t, tag, out);
            if (out.empty()) out = scene_.findAllWithTag(tag);
            if (out.empty()) fail("dangling reference \"" + text + "\": no object has that tag");
        } else if (ref.starts_with("template:")) {
            std::string name(ref.substr(9));
            for (const auto& t : templates_)
                if (t->name == name) out.push_back(t.get());
            // A waiting template of this load comes before one of the same name in the scene. Once
            // built it is in templates_, where the next reference finds it.
            if (out.empty())
                if (SceneObject* t = buildPending(name)) out.push_back(t);
            if (out.empty())
                if (SceneObject* t = scene_.findTemplate(name)) out.push_back(t);
            if (out.empty()) fail("dangling reference \"" + text + "\": no template of that name");
        } else if (ref.starts_with("@")) {
            out = resolvePath(ref.substr(1), allowMany, text);
        } else {
            fail("\"" + text + "\" is not a reference (use \"@path\", \"tag:Name\" or \"template:Name\")");
        }
        if (!allowMany && out.size() > 1) out.resize(1);
        return out;
    }

    void loadSceneJson(const json& root, const std::filesystem::path& baseDir) {
        if (!root.is_object()) fail("a scene file holds an object with \"objects\"");
        // A misspelt key ends the load instead of being silently ignored.
        for (auto it = root.begin(); it != root.end(); ++it)
            if (it.key() != "name" && it.key() != "templates" && it.key() != "objects") fail("unknown key \"" + it.key() + "\"");
        if (root.contains("name")) {
            if (!root["name"].is_string()) fail("\"name\" must be a text");
            sceneName_ = root["name"].get<std::string>();
        }
        // loadTemplateText() moves file_ to the template, so the scene's name is kept and put back
        // for later messages.
        std::string sceneFile = file_;
        if (root.contains("templates")) {
            if (!root["templates"].is_array()) fail("\"templates\" must be a list of file names");
            for (const auto& t : root["templates"]) {
                if (!t.is_string()) fail("\"templates\" must be a list of file names");
                const std::filesystem::path name = t.get<std::string>();
                // Templates sit beside or below the scene file: never a device, a folder or
                // a file elsewhere, which could hang the load or read what is not content.
                bool inside = !name.empty() && name.is_relative();
                // Compared part by part: "cups/../x.json" is refused, while "cup..big.json"
                // passes.
                for (const auto& part : name) inside = inside && part != "..";
                if (!inside) fail("template \"" + name.string() + "\" must be a path below the scene's folder");
                auto path = baseDir / name;
                std::error_code ec;
                if (!std::filesystem::is_regular_file(path, ec))
                    fail("template \"" + name.string() + "\" is not a file (" + path.string() + ")");
                std::string problem;
                auto text = Resources::readFile(path, &problem);
                if (!text) fail(problem);
                // Stays empty with AsLoaded, so the template is built at once; with WhenNeeded
                // that happens only to a file whose root name could not be read.
                std::optional<std::string> later;
                if (templates_mode_ == TemplateBuild::WhenNeeded) later = RootName(*text).read();
                if (later) pending_.push_back({std::move(*later), path.string(), std::move(*text)});
                else loadTemplateText(*text, path.string());
                file_ = sceneFile;
            }
        }
        // Null marks references made by the scene file itself, which start from the top-level
        // objects and not from a template's root.
        fileRoot_ = nullptr;
        if (root.contains("objects")) {
            if (!root["objects"].is_array()) fail("\"objects\" must be a list");
            for (const auto& o : root["objects"])
                for (auto& built : buildObject(o)) objects_.push_back(built);
        }
    }

    // Builds one template file and keeps its root in templates_ until commit(). It overwrites the
    // file and clears the object and field paths, so a caller in the middle of other work must
    // save them, as buildPending() does.
    SceneObject* loadTemplateText(std::string_view text, const std::string& fileName) {
        file_ = fileName;
        objectPath_.clear();
        field_.clear();
        json j = parse(text);
        fileRoot_ = nullptr;
        // Without repeat the list holds exactly one object, so front() is valid.
        auto built = buildObject(j, /*allowRepeat=*/false);
        auto root = built.front();
        templates_.push_back(root);
        // References inside a template start from its root.
        for (size_t i = firstDeferredOfFile_; i < deferred_.size(); ++i) deferred_[i].fileRoot = root.get();
        // The next file's entries begin here. If two templates defer 3 and 2 calls, the first pass
        // sets the root of entries 0 to 2 and leaves 3, the second sets 3 and 4 and leaves 5.
        firstDeferredOfFile_ = deferred_.size();
        return root.get();
    }

    json parse(std::string_view text) {
        try {
            return readJson(text);
        } catch (const JsonError& e) {
            fail(std::string("not valid JSON: ") + e.what());
        }
    }

    // A value the library refuses to convert ends the load like any other fault,
    // naming the file and object it was found in.
    template <class F>
    auto guarded(F&& f) {
        try {
            return f();
        } catch (const SceneLoadError&) {
            throw;
        } catch (const json::exception& e) {
            // A throw does not unwind objectPath_, which is popped by hand on success, so the
            // message still names the object being read.
            fail(std::string("unreadable value: ") + e.what());
        }
    }

    // A reference may build a template that is waiting, whose references join the list.
    void resolveAll() {
        // Goes by index and reads the size afresh each round, because a call may append entries;
        // iterators would not survive that.
        for (size_t i = 0; i < deferred_.size(); ++i) {
            file_ = deferred_[i].file;
            objectPath_ = deferred_[i].objectPath;
            field_ = deferred_[i].field;
            fileRoot_ = deferred_[i].fileRoot;
            // Moved out before the call: if the call makes deferred_ grow, the entry may be
            // relocated while its function is running.
            auto fn = std::move(deferred_[i].fn);
            fn(*this);
        }
        deferred_.clear();
    }

    // Call this last, after resolveAll(): from here on the scene has the new templates and
    // objects, and faults found earlier must not get this far.
    void commit() {
        if (!sceneName_.empty()) scene_.name = sceneName_;
        for (auto& t : templates_) scene_.addTemplate(t);
        // What is left here was not named by a reference of this load; the scene gets its name and
        // a function that builds it.
        for (auto& p : pending_) {
            // The function can be called after this Loader is gone, so it shares ownership of the
            // file name and text instead of pointing into pending_.
            auto file = std::make_shared<Pending>(std::move(p));
            scene_.addPendingTemplate(file->name, [file](Scene& s) { SceneLoader::loadTemplateText(s, file->text, file->file); });
        }
        scene_.adoptAll(objects_);
    }

    void setTemplateBuild(TemplateBuild mode) { templates_mode_ = mode; }

    void setFile(std::string f) { file_ = std::move(f); }
    size_t templateCount() const { return templates_.size(); }
    SceneObject* lastTemplate() const { return templates_.empty() ? nullptr : templates_.back().get(); }

private:
    // A template file read but not built: its root's name, its file and its text.
    struct Pending {
        std::string name;
        std::string file;
        std::string text;
    };

    // A waiting template of this load that a reference of it names is built now.
    SceneObject* buildPending(const std::string& name) {
        auto it = std::find_if(pending_.begin(), pending_.end(), [&name](const Pending& p) { return p.name == name; });
        if (it == pending_.end()) return nullptr;
        Pending p = std::move(*it);
        // Taken off the list before it is built, so that commit() does not register the same
        // template a second time as a waiting one.
        pending_.erase(it);
        // This runs while another reference is being resolved, and that one still needs its place
        // for messages and its root for paths.
        auto file = file_;
        auto objectPath = objectPath_;
        auto field = field_;
        SceneObject* fileRoot = fileRoot_;
        // Entries queued so far belong to other files. Starting at the current end keeps
        // loadTemplateText() from giving them this template's root, which would send the scene's
        // own "@" paths to the wrong tree.
        firstDeferredOfFile_ = deferred_.size();
        SceneObject* root = loadTemplateText(p.text, p.file);
        file_ = std::move(file);
        objectPath_ = std::move(objectPath);
        field_ = std::move(field);
        fileRoot_ = fileRoot;
        return root;
    }

    // A postponed call with the place it came from. fileRoot is a plain pointer; templates_ keeps
    // the object alive for as long as the load runs.
    struct Deferred {
        std::string file;
        std::vector<std::string> objectPath;
        std::vector<std::string> field;
        SceneObject* fileRoot;
        std::function<void(LoadContext&)> fn;
    };

    // Visits a parent before its children and siblings in order, which decides the object a
    // single-valued tag reference gets.
    static void collectTag(SceneObject& o, const std::string& tag, std::vector<SceneObject*>& out) {
        if (o.tag == tag) out.push_back(&o);
        for (const auto& c : o.children()) collectTag(*c, tag, out);
    }

    // Follows the path one name at a time. In a list field "@Hud/Cups/Cup*" finds Hud, then its
    // child Cups, and returns the children of Cups whose names start with Cup.
    std::vector<SceneObject*> resolvePath(std::string_view path, bool allowMany, const std::string& text) {
        std::vector<std::string_view> parts;
        while (!path.empty()) {
            size_t slash = path.find('/');
            auto part = path.substr(0, slash);
            // Empty parts are dropped, so "/Hud//Cups" reads the same as "Hud/Cups".
            if (!part.empty()) parts.push_back(part);
            path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        }
        // The candidates at the current level.
        std::vector<SceneObject*> level;
        if (fileRoot_) {
            level.push_back(fileRoot_);
            // A bare "@" in a template means its root.
            if (parts.empty()) return level;
        } else {
            if (parts.empty()) fail("\"" + text + "\": a scene file's references name an object");
        }
        for (size_t i = 0; i < parts.size(); ++i) {
            std::vector<SceneObject*> kids;
            if (!fileRoot_ && i == 0) {
                // The file's own objects come before those already in the scene, so on equal names
                // an exact part picks the new one.
                for (const auto& o : objects_) kids.push_back(o.get());
                for (const auto& o : scene_.root().children()) kids.push_back(o.get());
            } else {
                // Only the last part can be a pattern, so before it the level holds a single
                // object and front() loses nothing.
                for (const auto& c : level.front()->children()) kids.push_back(c.get());
            }
            std::string_view part = parts[i];
            bool wildcard = part.ends_with("*") && i + 1 == parts.size();
            if (wildcard && !allowMany) fail("\"" + text + "\": a pattern needs a list field");
            std::string_view prefix = wildcard ? part.substr(0, part.size() - 1) : part;
            std::vector<SceneObject*> next;
            for (SceneObject* k : kids)
                if (wildcard ? k->name.starts_with(prefix) : k->name == part) {
                    next.push_back(k);
                    if (!wildcard) break;
                }
            if (next.empty()) fail("dangling reference \"" + text + "\": no object \"" + std::string(part) + "\"");
            level = std::move(next);
        }
        return level;
    }

    // Checks the keys, then builds the object once, or as often as "repeat" says, numbering the
    // copies from 0. Name Cup with repeat 3 and a step of (10, 0) gives Cup0, Cup1 and Cup2, moved
    // by 0, 10 and 20 in x.
    std::vector<std::shared_ptr<SceneObject>> buildObject(const json& j, bool allowRepeat = true) {
        if (!j.is_object()) fail("an object must be a JSON object");
        static const char* keys[] = {"name", "tag", "active", "rect", "components", "children", "repeat", "repeatStep"};
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool ok = false;
            for (const char* k : keys) ok = ok || it.key() == k;
            if (!ok) {
                objectPath_.push_back(j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "?");
                fail("unknown key \"" + it.key() + "\"");
            }
        }
        if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
            fail("an object needs a \"name\"");
        std::string name = j["name"].get<std::string>();
        // Zero stands for no "repeat" at all; a repeat of 1 still numbers its one copy, as in
        // Cup0.
        int repeat = 0;
        Vec2 step{};
        if (j.contains("repeat")) {
            objectPath_.push_back(name);
            if (!allowRepeat) fail("\"repeat\" is not allowed on a file's root");
            const json& r = j["repeat"];
            // Compared as long long before it is narrowed to int, so a huge number is refused and
            // not cut down to one that fits.
            if (!r.is_number_integer() || r.get<long long>() < 1 || r.get<long long>() > kMaxRepeat)
                fail("\"repeat\" must be a whole number from 1 to " + std::to_string(kMaxRepeat));
            repeat = r.get<int>();
            if (j.contains("repeatStep")) {
                FieldScope f(*this, "repeatStep");
                FieldTraits<Vec2>::load(j["repeatStep"], step, *this);
            }
            // buildOne() pushes the numbered name itself; leaving this one would put the object in
            // the path twice.
            objectPath_.pop_back();
        }
        std::vector<std::shared_ptr<SceneObject>> out;
        int count = repeat ? repeat : 1;
        for (int i = 0; i < count; ++i) {
            std::string n = repeat ? name + std::to_string(i) : name;
            auto o = buildOne(j, n);
            // Each copy is built anew from the JSON, so the step is added to the position the file
            // gives and does not pile up from copy to copy.
            o->rect().anchoredPosition = o->rect().anchoredPosition + step * float(i);
            out.push_back(o);
        }
        return out;
    }

    // Recurses once per level of "children"; the reader's depth bound keeps that shallow.
    std::shared_ptr<SceneObject> buildOne(const json& j, const std::string& name) {
        objectPath_.push_back(name);
        // Counted over the whole load, templates included, and before the object is made. Three
        // nested repeats of 100 each pass their own limit but ask for a million objects; the load
        // stops at number 100001.
        if (++built_ > kMaxObjectsPerLoad)
            fail("more than " + std::to_string(kMaxObjectsPerLoad) + " objects in one load (nested \"repeat\"?)");
        auto o = scene_.newDetachedObject(name);
        if (j.contains("tag")) {
            FieldScope f(*this, "tag");
            FieldTraits<std::string>::load(j["tag"], o->tag, *this);
        }
        if (j.contains("active")) {
            FieldScope f(*this, "active");
            bool a = true;
            FieldTraits<bool>::load(j["active"], a, *this);
            o->setActive(a);
        }
        if (j.contains("rect")) loadRect(j["rect"], o->rect());
        if (j.contains("components")) {
            if (!j["components"].is_array()) fail("\"components\" must be a list");
            for (const auto& c : j["components"]) loadComponent(c, *o);
        }
        if (j.contains("children")) {
            if (!j["children"].is_array()) fail("\"children\" must be a list");
            for (const auto& c : j["children"])
                for (auto& child : buildObject(c)) child->setParent(o.get(), false);
        }
        objectPath_.pop_back();
        return o;
    }

    // Fields the file leaves out keep the values the new component came with; a key the type does
    // not know ends the load.
    void loadComponent(const json& c, SceneObject& o) {
        if (!c.is_object()) fail("a component must be an object");
        // "component" names the type when the type has a field called "type"; else "type" does.
        const char* classKey = c.contains("component") ? "component" : "type";
        if (!c.contains(classKey) || !c[classKey].is_string()) fail("a component needs a \"type\" (or \"component\")");
        std::string typeName = c[classKey].get<std::string>();
        const TypeInfo* type = TypeRegistry::get().find(typeName);
        if (!type) fail("unknown component \"" + typeName + "\"");
        if (!type->create) fail("component \"" + typeName + "\" cannot be created on its own");
        Component* comp = o.addComponent(*type);
        for (auto it = c.begin(); it != c.end(); ++it) {
            // Only the key that named the class is skipped. In {"component": "Timer", "type":
            // "loop"} the "type" entry goes on to the Timer's own field of that name.
            if (it.key() == classKey) continue;
            const FieldInfo* f = type->findField(it.key());
            if (!f) fail("unknown field \"" + it.key() + "\" of " + typeName);
            FieldScope scope(*this, typeName + "." + it.key());
            f->load(*comp, it.value(), *this);
        }
    }

    void loadRect(const json& r, RectTransform& rt) {
        FieldScope scope(*this, "rect");
        if (!r.is_object()) fail("expected an object");
        // nlohmann::json iterates keys in sorted order, whatever order the file has: "anchor" is
        // applied first, "anchorMax" and "anchorMin" may then change one end, and "stretch" comes
        // after them and overrides all three.
        for (auto it = r.begin(); it != r.end(); ++it) {
            const std::string& k = it.key();
            const json& v = it.value();
            FieldScope f(*this, "." + k);
            if (k == "pos") FieldTraits<Vec2>::load(v, rt.anchoredPosition, *this);
            else if (k == "z") FieldTraits<float>::load(v, rt.localZ, *this);
            else if (k == "size") FieldTraits<Vec2>::load(v, rt.sizeDelta, *this);
            else if (k == "anchor") {
                Vec2 a;
                FieldTraits<Vec2>::load(v, a, *this);
                rt.anchorMin = rt.anchorMax = a;
            } else if (k == "anchorMin") FieldTraits<Vec2>::load(v, rt.anchorMin, *this);
            else if (k == "anchorMax") FieldTraits<Vec2>::load(v, rt.anchorMax, *this);
            else if (k == "pivot") FieldTraits<Vec2>::load(v, rt.pivot, *this);
            else if (k == "stretch") {
                bool s = false;
                FieldTraits<bool>::load(v, s, *this);
                if (s) {
                    rt.anchorMin = {0, 0};
                    rt.anchorMax = {1, 1};
                    // Clears the size the rect started with, but keeps one given in the file,
                    // which was applied before this. "stretch": false changes nothing.
                    if (!r.contains("size")) rt.sizeDelta = {0, 0};
                }
            } else if (k == "scale") {
                // One number scales x and y alike and leaves z at 1; for "rotation" one number is
                // the angle about z.
                if (v.is_number()) {
                    float s = v.get<float>();
                    rt.localScale = {s, s, 1};
                } else FieldTraits<Vec3>::load(v, rt.localScale, *this);
            } else if (k == "rotation") {
                if (v.is_number()) rt.localEulerAngles = {0, 0, v.get<float>()};
                else FieldTraits<Vec3>::load(v, rt.localEulerAngles, *this);
            } else fail("unknown key");
        }
    }

    // Nested repeats multiply; a file that asks for more than this is broken, not big.
    static constexpr long long kMaxRepeat = 10000;
    static constexpr size_t kMaxObjectsPerLoad = 100000;

    Scene& scene_;
    size_t built_ = 0;
    std::string file_;
    std::vector<std::string> objectPath_;
    std::vector<std::string> field_;
    // Where "@" paths start; null for a scene file's references and while a template is still
    // being built.
    SceneObject* fileRoot_ = nullptr;
    std::vector<Deferred> deferred_;
    // Index of the first entry in deferred_ that has not yet been given its template's root.
    size_t firstDeferredOfFile_ = 0;
    std::vector<std::shared_ptr<SceneObject>> templates_;
    std::vector<std::shared_ptr<SceneObject>> objects_;
    std::vector<Pending> pending_;
    TemplateBuild templates_mode_ = TemplateBuild::AsLoaded;
    std::string sceneName_;
};

}  // namespace

// fileName serves only for messages; template files are looked up below baseDir. Parsing, building
// and resolving all run inside guarded(), and a throw from any of them skips commit().
void SceneLoader::loadSceneText(Scene& scene, std::string_view text, std::string_view fileName,
                                const std::filesystem::path& baseDir, TemplateBuild templates) {
    Loader l(scene);
    l.setFile(std::string(fileName));
    l.setTemplateBuild(templates);
    l.guarded([&] {
        auto j = l.parse(text);
        l.loadSceneJson(j, baseDir);
        l.resolveAll();
    });
    l.commit();
}

void SceneLoader::loadScene(Scene& scene, const std::filesystem::path& file, TemplateBuild templates) {
    std::string problem;
    auto text = Resources::readFile(file, &problem);
    // The problem text already names the file, so no Loader is needed to report it.
    if (!text) throw SceneLoadError(problem);
    loadSceneText(scene, *text, file.string(), file.parent_path(), templates);
}

// Works with a Loader of its own, also when a waiting template is built later, so references to
// other templates are then answered by the scene.
SceneObject* SceneLoader::loadTemplateText(Scene& scene, std::string_view text, std::string_view fileName) {
    Loader l(scene);
    SceneObject* root = l.guarded([&] {
        SceneObject* r = l.loadTemplateText(text, std::string(fileName));
        l.resolveAll();
        return r;
    });
    // The Loader's hold on the root ends with this function, so the scene must be given the
    // template before the plain pointer is returned.
    l.commit();
    return root;
}

SceneObject* SceneLoader::loadTemplate(Scene& scene, const std::filesystem::path& file) {
    std::string problem;
    auto text = Resources::readFile(file, &problem);
    if (!text) throw SceneLoadError(problem);
    return loadTemplateText(scene, *text, file.string());
}

}  // namespace engine
