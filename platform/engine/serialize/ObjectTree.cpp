// Object-tree files: parse and check, build, write.
//
// Sections: errors and bounded reading | the description | parsing |
// references | building | writing
#include "platform/engine/serialize/ObjectTree.h"

#include "platform/engine/ClassRegistry.h"
#include "platform/engine/LogSink.h"
#include "platform/engine/serialize/Fields.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <set>

namespace Engine {

using nlohmann::json;

// ---- errors and bounded reading --------------------------------------------------

std::string SerializeError::ToString() const {
    // Each known part adds its own leading ", ", and substr(2) cuts the first one off, so any mix
    // of parts joins correctly. With object "Room/Lamp" and field "speed" but no component, the
    // text is: file: object "Room/Lamp", field "speed": message.
    std::string where;
    if (!objectPath.empty()) where += fmt::format(", object \"{}\"", objectPath);
    if (!component.empty()) where += fmt::format(", component \"{}\"", component);
    if (!field.empty()) where += fmt::format(", field \"{}\"", field);
    if (!where.empty()) where = where.substr(2);
    return where.empty() ? fmt::format("{}: {}", file, message) : fmt::format("{}: {}: {}", file, where, message);
}

namespace serialize_detail {

// The deepest nesting of arrays and objects in a JSON text (strings skipped),
// so that a hostile file is refused before the parser recurses into it.
size_t JsonNestingDepth(std::string_view text) {
    // Counts brackets only and leaves their matching to the parser. For {"a":[1,{"b":"[["}]} the
    // depth goes 1, 2, 3, and the two brackets inside the string don't count, so the answer is 3.
    size_t depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') deepest = std::max(deepest, ++depth);
        else if ((c == ']' || c == '}') && depth > 0) --depth;
    }
    return deepest;
}

// Fills `error` but logs nothing; the caller passes the failure to Report. The size and depth
// checks must come before json::parse, as they bound the work it is given. `out` is assigned only
// when the parse succeeds.
bool ParseJsonText(std::string_view text, const std::string& fileName, json& out, SerializeError* error) {
    auto fail = [&](std::string message) {
        if (error) *error = SerializeError{fileName, {}, {}, {}, std::move(message)};
        return false;
    };
    if (text.size() > ObjectTreeLimits::kMaxFileBytes) {
        return fail(fmt::format("file too large ({} bytes, at most {})", text.size(), ObjectTreeLimits::kMaxFileBytes));
    }
    if (JsonNestingDepth(text) > ObjectTreeLimits::kMaxJsonDepth) {
        return fail(fmt::format("nested deeper than {} levels", ObjectTreeLimits::kMaxJsonDepth));
    }
    try {
        out = json::parse(text.begin(), text.end());
    } catch (const json::exception& e) {
        return fail(fmt::format("not valid JSON: {}", e.what()));
    }
    return true;
}

// `why` must not be null: every failure writes to it unchecked. The size is compared with maxBytes
// before the buffer is allocated.
bool ReadTextFile(const std::filesystem::path& file, size_t maxBytes, std::string& out, std::string* why) {
    std::error_code ec;
    auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        *why = "cannot open the file";
        return false;
    }
    if (size > maxBytes) {
        *why = fmt::format("file too large ({} bytes, at most {})", size, maxBytes);
        return false;
    }
    // Binary mode keeps the bytes read equal to file_size. Newline translation on Windows would
    // make the read come up short and fail the check below.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        *why = "cannot open the file";
        return false;
    }
    out.assign(static_cast<size_t>(size), '\0');
    in.read(out.data(), static_cast<std::streamsize>(size));
    // Catches a file that shrank after its size was taken. If it grew instead, only the first
    // `size` bytes are read.
    if (static_cast<size_t>(in.gcount()) != size) {
        *why = "cannot read the file";
        return false;
    }
    return true;
}

// The one place in these functions where a failure is logged, so call it once per failure, at the
// outermost level. The log entry is made even when the caller passes no `out`.
void Report(const SerializeError& e, SerializeError* out) {
    LogSink::Error(e.ToString());
    if (out) *out = e;
}

// A reader that records the first failure with its place in the file.
class ReaderBase : public FieldReader {
public:
    explicit ReaderBase(std::string file) { m_Error.file = std::move(file); }

    // Takes a snapshot of objectPath, component and the field stack, so these must be set before
    // the step that may fail. Later calls change nothing, which lets callers keep unwinding and
    // popping without losing the first cause.
    void Fail(std::string message) override {
        if (m_Failed) return;
        m_Failed = true;
        m_Error.objectPath = objectPath;
        m_Error.component = component;
        m_Error.field = FieldPath();
        m_Error.message = std::move(message);
    }
    bool failed() const override { return m_Failed; }
    void PushField(std::string_view name) override { m_Fields.push_back(std::string(name)); }
    void PushIndex(size_t index) override { m_Fields.push_back(fmt::format("[{}]", index)); }
    void Pop() override {
        if (!m_Fields.empty()) m_Fields.pop_back();
    }
    // Compares with what is left of the limit instead of adding first, so a huge `values` cannot
    // wrap around and pass. With 10 values left, 10 are accepted and 11 refused; a refused request
    // is not added to m_Spent.
    bool Spend(size_t values) override {
        if (values > ObjectTreeLimits::kMaxValues - std::min(m_Spent, ObjectTreeLimits::kMaxValues)) {
            Fail(fmt::format("more than {} list values in the file", ObjectTreeLimits::kMaxValues));
            return false;
        }
        m_Spent += values;
        return true;
    }
    // Outside object trees (records) there is nothing to refer to.
    Object* ResolveReference(const json& value, const ReferenceType&) override {
        if (!value.is_null()) Fail("references to objects are only for scene and template files");
        return nullptr;
    }
    const SerializeError& error() const { return m_Error; }

    std::string objectPath;
    std::string component;

private:
    // Indexes attach without a dot: the stack "points", "[2]", "x" becomes points[2].x.
    std::string FieldPath() const {
        std::string s;
        for (const std::string& f : m_Fields) {
            if (!s.empty() && f.front() != '[') s += '.';
            s += f;
        }
        return s;
    }
    bool m_Failed = false;
    SerializeError m_Error;
    std::vector<std::string> m_Fields;
    size_t m_Spent = 0;
};

std::unique_ptr<FieldReader> MakeRecordReader(const std::string& fileName) { return std::make_unique<ReaderBase>(fileName); }
// The static_cast requires a reader made by MakeRecordReader or another ReaderBase. The returned
// reference lives only as long as that reader.
const SerializeError& RecordReaderError(const FieldReader& r) { return static_cast<const ReaderBase&>(r).error(); }

} // namespace serialize_detail

using namespace serialize_detail;

// ---- the description -----------------------------------------------------------------

struct ObjectTree::Node {
    struct Comp {
        std::string className;
        bool enabled = true;
        // Kept as raw JSON and decoded again for every build, because references resolve to
        // different objects each time. CheckFieldsInto has gone through it once before a tree is
        // handed out.
        json fields = json::object();
        // Null when the class has no registered fields; ParseComponent then guarantees that
        // `fields` is empty.
        const ClassFields* declared = nullptr;
    };
    std::string name = "SceneObject";
    std::string path; // for messages and references
    bool active = true;
    int layer = 0;
    std::string tag = "Untagged";
    Vector3 position;
    Quaternion rotation;
    Vector3 scale{1, 1, 1};
    std::vector<Comp> components;
    // Indices into m_Nodes rather than pointers, so they stay valid while the vector grows. They
    // keep the file's order, which FindNode relies on to count siblings of the same name.
    std::vector<int> children;
    // -1 for a root. A parent's index is always lower than its children's, as ParseNode appends a
    // node before it descends.
    int parent = -1;
};

// Constructor and destructor are defined here because Node is a complete type only in this file.
ObjectTree::ObjectTree() = default;
ObjectTree::~ObjectTree() = default;
size_t ObjectTree::objectCount() const { return m_Nodes.size(); }

// ---- parsing ---------------------------------------------------------------------------

namespace {

struct PathSegment {
    // A view into the path being parsed, so a segment must not outlive that path.
    std::string_view name;
    int index = 0; // among siblings of that name
};

// "name" or "name[k]".
PathSegment ParseSegment(std::string_view seg) {
    // Anything that is not a well-formed index stays part of the name: "[2]", "a[]", "a[x]" and
    // "a[-1]" all come back whole with index 0. The last bracket pair counts, so "a[1][0]" means
    // the first object named "a[1]".
    PathSegment out{seg, 0};
    if (seg.size() >= 3 && seg.back() == ']') {
        size_t open = seg.rfind('[');
        // Demands a name before the bracket and at least one character inside. In "a[2]" the
        // bracket is at 1 and the size is 4, so 3 <= 3 passes; in "a[]" the size is 3 and 3 <= 2
        // fails.
        if (open != std::string_view::npos && open > 0 && open + 2 <= seg.size() - 1) {
            int k = 0;
            auto digits = seg.substr(open + 1, seg.size() - open - 2);
            auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), k);
            if (ec == std::errc() && p == digits.data() + digits.size() && k >= 0) out = {seg.substr(0, open), k};
        }
    }
    return out;
}

// A name that itself ends in "]" always gets its index, so "a[1]" the name
// is told apart from the second "a".
std::string SegmentFor(const std::string& name, int sameNameBefore) {
    // The inverse of ParseSegment; the two must change together. Two siblings called "Lamp" become
    // "Lamp" and "Lamp[1]", while a first sibling called "a[1]" becomes "a[1][0]".
    bool bracketed = !name.empty() && name.back() == ']';
    return sameNameBefore == 0 && !bracketed ? name : fmt::format("{}[{}]", name, sameNameBefore);
}

// False for a wrong length, a non-number or a value that is not finite; a json value built in
// memory can hold NaN even though JSON text cannot. `out` may be partly filled on failure, so use
// it only after true.
bool ReadFloatArray(const json& j, float* out, size_t n) {
    if (!j.is_array() || j.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) return false;
        double d = j[i].get<double>();
        if (!std::isfinite(d)) return false;
        out[i] = static_cast<float>(d);
    }
    return true;
}

} // namespace

// Fills a tree in two passes: ParseObjects makes the nodes, then CheckFieldsInto checks the
// component fields against the finished tree. A failure leaves a half-filled tree behind, which
// ParseJson drops without handing it out.
class ObjectTreeParser {
public:
    ObjectTreeParser(ObjectTree& tree, ReaderBase& reader) : m_Tree(tree), m_Reader(reader) {}

    void ParseObjects(const json& root) {
        if (!root.is_object()) return m_Reader.Fail("expected an object with \"objects\"");
        for (auto it = root.begin(); it != root.end(); ++it) {
            if (it.key() != "objects" && it.key() != "version") return m_Reader.Fail(fmt::format("unknown member \"{}\"", it.key()));
        }
        // A missing version is accepted. When present it must be the integer 1: 1.0 is stored as a
        // floating-point number and is refused.
        if (auto v = root.find("version"); v != root.end() && !(v->is_number_integer() && v->get<int64_t>() == 1)) {
            return m_Reader.Fail("unsupported \"version\" (1 is known)");
        }
        auto objects = root.find("objects");
        if (objects == root.end() || !objects->is_array()) return m_Reader.Fail("expected \"objects\": an array of objects");
        // Counts the root names met so far, so that repeated names get distinct path segments.
        std::map<std::string, int> seen;
        for (const json& o : *objects) {
            if (m_Reader.failed()) return;
            int index = ParseNode(o, -1, seen, 0);
            if (index >= 0) m_Tree.m_Roots.push_back(index);
        }
    }

    // Checks every component's fields once the whole tree is known (references
    // may point anywhere in the file). False with the failure in `out`.
    bool CheckFieldsInto(SerializeError& out);

private:
    using Node = ObjectTree::Node;

    // Appends the node and then its subtree to m_Nodes, and answers the node's index or -1 after a
    // failure. The resulting order, parents before children, is what lets Build create objects in
    // one forward loop.
    int ParseNode(const json& j, int parent, std::map<std::string, int>& siblingNames, int depth) {
        if (!j.is_object()) {
            m_Reader.Fail("expected an object");
            return -1;
        }
        // Guards the recursion for JSON handed straight to ParseJson, which skips the text depth
        // check. Text cannot get this far, since each object level uses two JSON levels, the
        // object and its "children" array.
        if (depth > static_cast<int>(ObjectTreeLimits::kMaxJsonDepth)) {
            m_Reader.Fail("objects nested too deeply");
            return -1;
        }
        if (m_Tree.m_Nodes.size() >= ObjectTreeLimits::kMaxObjects) {
            m_Reader.Fail(fmt::format("more than {} objects", ObjectTreeLimits::kMaxObjects));
            return -1;
        }
        // Filled as a local and moved into m_Nodes at the end; a reference into m_Nodes would be
        // left dangling when the vector reallocates.
        Node node;
        node.parent = parent;
        // The name is read before the other members because the path in every later error is built
        // from it. A bad name is therefore reported at the parent's path.
        if (auto n = j.find("name"); n != j.end()) {
            if (!n->is_string()) return FailAt(parent, "\"name\" must be a text");
            node.name = n->get<std::string>();
        }
        // The post-increment passes on how many earlier siblings share the name: 0 for the first,
        // 1 for the second. The map starts a new name at 0.
        std::string segment = SegmentFor(node.name, siblingNames[node.name]++);
        node.path = parent < 0 ? segment : m_Tree.m_Nodes[static_cast<size_t>(parent)].path + "/" + segment;
        m_Reader.objectPath = node.path;
        m_Reader.component.clear();

        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            const json& v = it.value();
            if (key == "name" || key == "children" || key == "components") continue;
            if (key == "active") {
                if (!v.is_boolean()) return Fail("\"active\" must be true or false");
                node.active = v.get<bool>();
            } else if (key == "layer") {
                // Compared as 64-bit before narrowing; read as int directly, 4294967296 could turn
                // into layer 0 and pass.
                if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > 31) return Fail("\"layer\" must be a whole number 0..31");
                node.layer = v.get<int>();
            } else if (key == "tag") {
                if (!v.is_string()) return Fail("\"tag\" must be a text");
                node.tag = v.get<std::string>();
            } else if (key == "transform") {
                if (!ParseTransform(v, node)) return -1;
            } else {
                return Fail(fmt::format("unknown member \"{}\"", key));
            }
        }
        if (auto c = j.find("components"); c != j.end()) {
            if (!c->is_array()) return Fail("\"components\" must be an array");
            if (c->size() > ObjectTreeLimits::kMaxComponentsPerObject) {
                return Fail(fmt::format("more than {} components", ObjectTreeLimits::kMaxComponentsPerObject));
            }
            for (const json& cj : *c) {
                if (!ParseComponent(cj, node)) return -1;
            }
            // Keeps a later error about "children" from being blamed on the last component.
            m_Reader.component.clear();
        }
        int index = static_cast<int>(m_Tree.m_Nodes.size());
        // `node` is moved from here, so everything stored in it must be set above. The children
        // come last also because recursion leaves objectPath at a descendant; a check on this
        // object placed after them would report the wrong path.
        m_Tree.m_Nodes.push_back(std::move(node));
        if (parent >= 0) m_Tree.m_Nodes[static_cast<size_t>(parent)].children.push_back(index);
        if (auto ch = j.find("children"); ch != j.end()) {
            if (!ch->is_array()) return Fail("\"children\" must be an array");
            // A fresh map for each child list: indexes count among direct siblings only.
            std::map<std::string, int> names;
            for (const json& cj : *ch) {
                if (ParseNode(cj, index, names, depth + 1) < 0) return -1;
            }
        }
        return index;
    }

    // Fail returns -1 for the functions that answer an index; `>= 0` turns that into the false
    // this function and ParseComponent need.
    bool ParseTransform(const json& v, Node& node) {
        if (!v.is_object()) return Fail("\"transform\" must be an object") >= 0;
        for (auto it = v.begin(); it != v.end(); ++it) {
            const std::string& key = it.key();
            float f[4];
            if (key == "position") {
                if (!ReadFloatArray(it.value(), f, 3)) return Fail("transform \"position\" must be [x, y, z]") >= 0;
                node.position = {f[0], f[1], f[2]};
            } else if (key == "scale") {
                if (!ReadFloatArray(it.value(), f, 3)) return Fail("transform \"scale\" must be [x, y, z]") >= 0;
                node.scale = {f[0], f[1], f[2]};
            } else if (key == "rotation") {
                if (!ReadFloatArray(it.value(), f, 4)) return Fail("transform \"rotation\" must be a quaternion [x, y, z, w]") >= 0;
                Quaternion q(f[0], f[1], f[2], f[3]);
                // The dot product is the squared length, so this refuses lengths below about 1e-6,
                // which cannot be normalized reliably. Other lengths are accepted: [0, 0, 0, 2]
                // becomes [0, 0, 0, 1].
                if (Quaternion::Dot(q, q) < 1e-12f) return Fail("transform \"rotation\" must not be zero") >= 0;
                node.rotation = q.normalized();
            } else if (key == "euler") {
                if (!ReadFloatArray(it.value(), f, 3)) return Fail("transform \"euler\" must be [x, y, z] in degrees") >= 0;
                node.rotation = Quaternion::Euler(f[0], f[1], f[2]);
            } else {
                return Fail(fmt::format("unknown transform member \"{}\"", key)) >= 0;
            }
        }
        // Both members write node.rotation, so with both present the result would depend on the
        // order of the keys. The file is refused instead.
        if (v.contains("rotation") && v.contains("euler")) return Fail("transform has both \"rotation\" and \"euler\"") >= 0;
        return true;
    }

    bool ParseComponent(const json& cj, Node& node) {
        m_Reader.component.clear();
        if (!cj.is_object()) return Fail("a component must be an object") >= 0;
        auto cls = cj.find("class");
        if (cls == cj.end() || !cls->is_string()) return Fail("a component needs \"class\" (a text)") >= 0;
        Node::Comp comp;
        comp.className = cls->get<std::string>();
        // Set before the other members are looked at, so that their errors name the class.
        m_Reader.component = comp.className;
        for (auto it = cj.begin(); it != cj.end(); ++it) {
            const std::string& key = it.key();
            if (key == "class") continue;
            if (key == "enabled") {
                if (!it.value().is_boolean()) return Fail("\"enabled\" must be true or false") >= 0;
                comp.enabled = it.value().get<bool>();
            } else if (key == "fields") {
                if (!it.value().is_object()) return Fail("\"fields\" must be an object") >= 0;
                // Only copied here. The contents wait for CheckFieldsInto, because a reference may
                // name an object that comes later in the file.
                comp.fields = it.value();
            } else {
                return Fail(fmt::format("unknown member \"{}\"", key)) >= 0;
            }
        }
        if (comp.className == "Transform") return Fail("the transform is given by \"transform\", not as a component") >= 0;
        if (!ClassRegistry::IsRegistered<Component>(comp.className)) return Fail("unknown component class") >= 0;
        comp.declared = FieldsOfComponentClass(comp.className);
        // An empty "fields" is fine for a class without declared fields; anything in it is an
        // error, reported at the first key.
        if (!comp.declared && !comp.fields.empty()) {
            m_Reader.PushField(comp.fields.begin().key());
            m_Reader.Fail("unknown field (the class declares no fields)");
            m_Reader.Pop();
            return false;
        }
        node.components.push_back(std::move(comp));
        return true;
    }

    int Fail(std::string message) {
        m_Reader.Fail(std::move(message));
        return -1;
    }
    // For failures found before the node has a path of its own: reports them at the parent, or
    // with no object for a root.
    int FailAt(int parent, std::string message) {
        m_Reader.objectPath = parent < 0 ? std::string() : m_Tree.m_Nodes[static_cast<size_t>(parent)].path;
        return Fail(std::move(message));
    }

    ObjectTree& m_Tree;
    ReaderBase& m_Reader;
};

// ---- references --------------------------------------------------------------------------

namespace {

struct RefValue {
    bool null = true;
    std::string path;
    std::string component; // "" = none named
    int index = 0;
};

// True with out.null still set means a valid null reference, so callers must test both the result
// and `null` before they use the path.
bool ParseRef(const json& value, RefValue& out, FieldReader& r) {
    if (value.is_null()) return true;
    if (!value.is_object()) {
        r.Fail("expected a reference {\"object\": \"path\"} or null");
        return false;
    }
    out.null = false;
    for (auto it = value.begin(); it != value.end(); ++it) {
        const std::string& key = it.key();
        // A known key with a value of the wrong type falls through to the last branch: {"object":
        // 5} fails as a bad member "object". The index is bounded while still 64-bit, so it fits
        // an int.
        if (key == "object" && it.value().is_string()) {
            out.path = it.value().get<std::string>();
        } else if (key == "component" && it.value().is_string()) {
            out.component = it.value().get<std::string>();
        } else if (key == "index" && it.value().is_number_integer() && it.value().get<int64_t>() >= 0 &&
                   it.value().get<int64_t>() < 1000000) {
            out.index = it.value().get<int>();
        } else {
            r.Fail(fmt::format("bad reference member \"{}\"", key));
            return false;
        }
    }
    if (out.path.empty()) {
        r.Fail("a reference needs \"object\": the path of an object of this file");
        return false;
    }
    return true;
}

// Used only for messages. Prefers the registered class name and falls back to the implementation's
// type name, which may not be readable.
std::string TypeName(const ReferenceType& type) {
    if (type.sceneObject) return "SceneObject";
    std::string n = type.type ? ClassRegistry::NameOf(*type.type) : std::string();
    if (n.empty() && type.type == &typeid(Transform)) n = "Transform";
    return n.empty() ? (type.type ? type.type->name() : "?") : n;
}

} // namespace

// The node a path names, or -1.
static int FindNode(const std::vector<ObjectTree::Node>& nodes, const std::vector<int>& roots, std::string_view path) {
    // Goes down one level per segment. For "Room/Lamp[1]" it finds "Room" among the roots, then
    // passes the first "Lamp" child and takes the second. Any segment without a match ends the
    // search with -1.
    const std::vector<int>* level = &roots;
    int found = -1;
    size_t start = 0;
    // `<=` lets a trailing slash count as a last, empty segment, so "Room/" looks for a child with
    // an empty name instead of meaning "Room".
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        PathSegment seg = ParseSegment(path.substr(start, end - start));
        int seen = 0;
        found = -1;
        for (int i : *level) {
            // `seen++` runs only when the name matches, so the index counts siblings of that name
            // and not all siblings.
            if (nodes[static_cast<size_t>(i)].name == seg.name && seen++ == seg.index) {
                found = i;
                break;
            }
        }
        if (found < 0) return -1;
        level = &nodes[static_cast<size_t>(found)].children;
        start = end + 1;
    }
    return found;
}

// Resolves references against the parsed nodes alone, with no live objects, and so always answers
// null. It proves that the named object and component exist; whether the component fits the
// field's type is tested only in ObjectTreeBuilder.
class CheckReader final : public ReaderBase {
public:
    CheckReader(std::string file, const std::vector<ObjectTree::Node>& nodes, const std::vector<int>& roots)
        : ReaderBase(std::move(file)), m_Nodes(nodes), m_Roots(roots) {}

    Object* ResolveReference(const json& value, const ReferenceType& type) override {
        RefValue ref;
        if (!ParseRef(value, ref, *this) || ref.null) return nullptr;
        int n = FindNode(m_Nodes, m_Roots, ref.path);
        if (n < 0) {
            Fail(fmt::format("reference to \"{}\": no such object in this file", ref.path));
            return nullptr;
        }
        if (type.sceneObject && !ref.component.empty()) Fail("a SceneObject reference names no component");
        if (!type.sceneObject && !ref.component.empty() && ref.component != "Transform") {
            int count = 0;
            // Adds 1 for each component of that class. Indexes start at 0, so with two of them 0
            // and 1 pass and 2 fails.
            for (const auto& c : m_Nodes[static_cast<size_t>(n)].components) count += c.className == ref.component;
            if (ref.index >= count) Fail(fmt::format("reference to \"{}\": it has no {} component number {}", ref.path, ref.component, ref.index));
        }
        if (ref.component == "Transform" && ref.index != 0) Fail("an object has one Transform");
        return nullptr;
    }

private:
    const std::vector<ObjectTree::Node>& m_Nodes;
    const std::vector<int>& m_Roots;
};

bool ObjectTreeParser::CheckFieldsInto(SerializeError& out) {
    // One reader serves the whole file, so the limit on list values applies to all components
    // together and not to each one.
    CheckReader check(m_Reader.error().file, m_Tree.m_Nodes, m_Tree.m_Roots);
    for (const Node& node : m_Tree.m_Nodes) {
        check.objectPath = node.path;
        for (const Node::Comp& c : node.components) {
            check.component = c.className;
            if (c.declared) c.declared->Check(c.fields, check);
            if (check.failed()) {
                out = check.error();
                return false;
            }
        }
    }
    return true;
}

std::shared_ptr<const ObjectTree> ObjectTree::ParseJson(const json& root, std::string fileName, SerializeError* error) {
    auto tree = std::shared_ptr<ObjectTree>(new ObjectTree());
    tree->m_File = fileName;
    ReaderBase reader(fileName);
    ObjectTreeParser parser(*tree, reader);
    parser.ParseObjects(root);
    // The field check needs complete nodes and roots, so it must not run after a failed parse.
    if (reader.failed()) {
        Report(reader.error(), error);
        return nullptr;
    }
    SerializeError failure;
    if (!parser.CheckFieldsInto(failure)) {
        Report(failure, error);
        return nullptr;
    }
    return tree;
}

std::shared_ptr<const ObjectTree> ObjectTree::Parse(std::string_view text, std::string fileName, SerializeError* error) {
    json root;
    // A local error, so that the failure is logged even when the caller passes no `error`.
    SerializeError e;
    if (!ParseJsonText(text, fileName, root, &e)) {
        Report(e, error);
        return nullptr;
    }
    return ParseJson(root, std::move(fileName), error);
}

std::shared_ptr<const ObjectTree> ObjectTree::ParseFile(const std::filesystem::path& file, std::string displayName,
                                                        SerializeError* error) {
    if (displayName.empty()) displayName = file.string();
    std::string text, why;
    if (!ReadTextFile(file, ObjectTreeLimits::kMaxFileBytes, text, &why)) {
        Report(SerializeError{displayName, {}, {}, {}, why}, error);
        return nullptr;
    }
    return Parse(text, std::move(displayName), error);
}

// ---- building ------------------------------------------------------------------------------

class ObjectTreeBuilder final : public ReaderBase {
public:
    // m_Objects and m_Comps run parallel to m_Nodes: m_Comps[i][k] is the live component for
    // nodes[i].components[k]. The tree is held by reference and must outlive the builder.
    explicit ObjectTreeBuilder(const ObjectTree& tree)
        : ReaderBase(tree.m_File), m_Tree(tree), m_Objects(tree.m_Nodes.size(), nullptr), m_Comps(tree.m_Nodes.size()) {}

    // Builds every object of the tree, inactive at the roots, fields filled.
    // On failure destroys what it made and answers false.
    bool Build(Transform* parent, bool worldPositionStays, Scene scene, std::vector<SceneObject*>& roots) {
        // Works in three passes: all objects, then all components, then all fields. A field may
        // refer to any object or component in the file, so merging the passes would break
        // references that point forward.
        const auto& nodes = m_Tree.m_Nodes;
        for (size_t i = 0; i < nodes.size(); ++i) {
            const ObjectTree::Node& n = nodes[i];
            SceneObject* go = nullptr;
            // The parent comes earlier in m_Nodes, so its entry in m_Objects is already filled.
            if (n.parent >= 0) {
                go = SceneObject::Create(n.name, m_Objects[static_cast<size_t>(n.parent)]->transform());
                if (!n.active) go->SetActive(false);
                go->transform()->localPosition(n.position);
                go->transform()->localRotation(n.rotation);
                go->transform()->localScale(n.scale);
            } else {
                go = parent ? SceneObject::Create(n.name, parent) : SceneObject::Create(n.name);
                go->SetActive(false); // no hook runs until every field is in place
                // Holds only the roots, for the cleanup below. Handles are used so that a root
                // that is already gone can be recognized.
                m_Built.push_back(ObjectHandle(go));
                roots.push_back(go);
                // Applies only to objects without a parent. An invalid scene, as Instantiate
                // passes, leaves the object where Create put it.
                if (!parent && scene.IsValid() && go->scene() != scene) SceneRegistry::MoveObjectToScene(go, scene);
                Place(go->transform(), n, parent, worldPositionStays);
            }
            go->layer(n.layer);
            go->tag(n.tag);
            m_Objects[i] = go;
        }
        for (size_t i = 0; i < nodes.size() && !failed(); ++i) {
            objectPath = nodes[i].path;
            for (const ObjectTree::Node::Comp& c : nodes[i].components) {
                component = c.className;
                // A null result fails the build: `break` leaves this object's list and the
                // failed() test stops the outer loop, so m_Comps is never read with gaps.
                Component* made = ClassRegistry::AddComponent<Component>(m_Objects[i], c.className);
                if (!made) {
                    Fail("the component could not be added");
                    break;
                }
                if (!c.enabled) made->enabled(false);
                m_Comps[i].push_back(made);
            }
        }
        for (size_t i = 0; i < nodes.size() && !failed(); ++i) {
            objectPath = nodes[i].path;
            for (size_t k = 0; k < nodes[i].components.size() && !failed(); ++k) {
                const ObjectTree::Node::Comp& c = nodes[i].components[k];
                component = c.className;
                // Without given fields the component keeps the values it was constructed with.
                // Members that are absent from a non-empty "fields" are likewise left alone by
                // Read.
                if (c.fields.empty()) continue;
                // Looked up by the object's dynamic class, whereas the check used the name from
                // the file. If the two lead to different results and nothing is registered for the
                // real type, the build fails here.
                auto [fields, self] = FieldsOfObject(m_Comps[i][k]);
                if (!fields || !self) {
                    Fail("the class's fields are not registered for its own type");
                    break;
                }
                fields->Read(c.fields, self, *this);
            }
        }
        if (failed()) {
            // Destroys the roots newest first, then empties `roots` so that the caller is not left
            // with pointers to destroyed objects.
            for (auto it = m_Built.rbegin(); it != m_Built.rend(); ++it) {
                if (SceneObject* go = it->Get()) Object::DestroyImmediate(go);
            }
            roots.clear();
            return false;
        }
        return true;
    }

    // Called from the field codecs during the third pass, when m_Objects and m_Comps are complete.
    // Beyond what CheckReader tests, it requires the live target to fit the field's type.
    Object* ResolveReference(const json& value, const ReferenceType& type) override {
        RefValue ref;
        if (!ParseRef(value, ref, *this) || ref.null) return nullptr;
        int n = FindNode(m_Tree.m_Nodes, m_Tree.m_Roots, ref.path);
        if (n < 0) {
            Fail(fmt::format("reference to \"{}\": no such object in this file", ref.path));
            return nullptr;
        }
        SceneObject* go = m_Objects[static_cast<size_t>(n)];
        Object* target = nullptr;
        if (type.sceneObject) {
            target = go;
        } else if (ref.component == "Transform") {
            target = go->transform();
        } else if (!ref.component.empty()) {
            // For index 1 of "Light" among Light, Door, Light: the first Light counts as 0, Door
            // is skipped, and the third entry is taken.
            int seen = 0;
            const auto& comps = m_Tree.m_Nodes[static_cast<size_t>(n)].components;
            for (size_t k = 0; k < comps.size(); ++k) {
                if (comps[k].className == ref.component && seen++ == ref.index) target = m_Comps[static_cast<size_t>(n)][k];
            }
        } else {
            // No component was named, so the first one on the live object that the field accepts
            // wins. An object with several that fit needs "component", and possibly "index", to
            // pick another.
            for (Component* c : go->components()) {
                if (type.accepts(c)) {
                    target = c;
                    break;
                }
            }
            if (!target) {
                Fail(fmt::format("reference to \"{}\": it has no {} component", ref.path, TypeName(type)));
                return nullptr;
            }
        }
        // The null test must stay first, so that `accepts` is not called with null here.
        if (!target || !type.accepts(target)) {
            Fail(fmt::format("reference to \"{}\" ({}) is not a {}", ref.path,
                             ref.component.empty() ? "SceneObject" : ref.component, TypeName(type)));
            return nullptr;
        }
        return target;
    }

private:
    static void Place(Transform* t, const ObjectTree::Node& n, Transform* parent, bool worldPositionStays) {
        // Here the file's values are taken as world values, so the scale is divided by the
        // parent's: 3 under a parent scaled by 2 gives a local 1.5. An axis where the parent's
        // scale is practically zero keeps the file's value, which avoids dividing by zero.
        if (parent && worldPositionStays) {
            t->position(n.position);
            t->rotation(n.rotation);
            Vector3 ps = parent->lossyScale();
            auto div = [](float a, float b) { return std::fabs(b) < 1e-12f ? a : a / b; };
            t->localScale(Vector3(div(n.scale.x, ps.x), div(n.scale.y, ps.y), div(n.scale.z, ps.z)));
        } else {
            t->localPosition(n.position);
            t->localRotation(n.rotation);
            t->localScale(n.scale);
        }
    }

    const ObjectTree& m_Tree;
    std::vector<SceneObject*> m_Objects;
    std::vector<std::vector<Component*>> m_Comps;
    std::vector<ObjectHandle> m_Built;
};

SceneObject* ObjectTree::Instantiate(Transform* parent, bool worldPositionStays, SerializeError* error) const {
    // A template needs exactly one root, as one object is returned. BuildRoots takes any number,
    // including none.
    if (m_Roots.size() != 1) {
        Report(SerializeError{m_File, {}, {}, {}, fmt::format("a template has one root object, this file has {}", m_Roots.size())}, error);
        return nullptr;
    }
    ObjectTreeBuilder builder(*this);
    std::vector<SceneObject*> roots;
    if (!builder.Build(parent, worldPositionStays, Scene(), roots)) {
        Report(builder.error(), error);
        return nullptr;
    }
    // As a live clone's root: the template's name with "(Clone)".
    roots.front()->name(roots.front()->name() + "(Clone)");
    ActivateRoots(roots);
    return ObjectHandle(roots.front()).Get();
}

// With `activate` false every root stays inactive, whatever the file says, until ActivateRoots is
// called with this same list. An empty result can mean a failure or a file without objects; only a
// failure sets `error`.
std::vector<SceneObject*> ObjectTree::BuildRoots(Scene scene, SerializeError* error, bool activate) const {
    ObjectTreeBuilder builder(*this);
    std::vector<SceneObject*> roots;
    if (!builder.Build(nullptr, false, scene, roots)) {
        Report(builder.error(), error);
        return {};
    }
    if (activate) ActivateRoots(roots);
    return roots;
}

void ObjectTree::ActivateRoots(const std::vector<SceneObject*>& roots) const {
    // Handles are taken for all roots before the first SetActive, because hooks that run on
    // activation may destroy a root further down the list.
    std::vector<ObjectHandle> handles(roots.begin(), roots.end());
    // roots[i] belongs to m_Roots[i], since parsing and building both go through the roots in file
    // order; a reordered list would get the wrong states. A root saved as inactive is left off.
    for (size_t i = 0; i < handles.size() && i < m_Roots.size(); ++i) {
        SceneObject* go = handles[i].Get();
        if (go && m_Nodes[static_cast<size_t>(m_Roots[i])].active) go->SetActive(true);
    }
}

// ---- writing ---------------------------------------------------------------------------------

namespace {

// Index must run for every root before the first WriteNode: a reference may point into a tree that
// is written later, and a target not yet in m_Refs would come out as null.
class TreeWriter final : public FieldWriter {
public:
    void WriteReference(const Object* target, json& out) override {
        if (!target) {
            out = nullptr;
            return;
        }
        auto it = m_Refs.find(target);
        if (it != m_Refs.end()) {
            out = it->second;
            return;
        }
        out = nullptr;
        // One warning per writer, however many references are lost.
        if (!m_Warned) {
            m_Warned = true;
            LogSink::Warning("WriteObjectTree: a reference to an object outside the written trees (or below a name with '/') is written as null");
        }
    }

    // Paths of the tree for references. Below a name holding '/' no path
    // can name an object; references there are written as null.
    void Index(const SceneObject* go, const std::string& path, bool addressable = true) {
        // FindNode splits paths at every '/', so such a name could never be matched. The flag is
        // handed down, as the paths of all descendants contain the name too.
        addressable = addressable && go->name().find('/') == std::string::npos;
        std::map<std::string, int> names;
        Transform* t = go->transform();
        for (int i = 0; i < t->childCount(); ++i) {
            const SceneObject* child = t->GetChild(i)->sceneObject();
            // Numbers siblings exactly as ParseNode does, so that a written path finds the same
            // object when the file is read.
            Index(child, path + "/" + SegmentFor(child->name(), names[child->name()]++), addressable);
        }
        if (!addressable) return;
        m_Refs[go] = json{{"object", path}};
        m_Refs[go->transform()] = json{{"object", path}, {"component", "Transform"}};
        std::map<std::string, int> seen;
        for (const Component* c : go->components()) {
            if (c == go->transform()) continue;
            std::string name = ClassRegistry::NameOf(typeid(*c));
            // WriteNode leaves out the same unregistered components. Both must skip alike, or a
            // reference would name a component that is not in the file.
            if (name.empty()) continue;
            int k = seen[name]++;
            json ref{{"object", path}, {"component", name}};
            // The index is left out for the first of its class because ParseRef starts from 0. A
            // second "Light" is written with "index": 1.
            if (k > 0) ref["index"] = k;
            m_Refs[c] = std::move(ref);
        }
    }

    json WriteNode(const SceneObject* go) {
        json o = json::object();
        o["name"] = go->name();
        // Writes the object's own flag, not whether its parents are active. Active, layer and tag
        // are left out when they equal the defaults in ObjectTree::Node, so those defaults and
        // these tests must stay in step.
        if (!go->activeOwn()) o["active"] = false;
        if (go->layer() != 0) o["layer"] = go->layer();
        if (go->tag() != "Untagged") o["tag"] = go->tag();
        const Transform* t = go->transform();
        json tj = json::object();
        Vector3 p = t->localPosition(), s = t->localScale();
        Quaternion q = t->localRotation();
        // tj[...] creates the member as soon as it is evaluated, so the test has to come first;
        // that also lets an untouched transform leave no "transform" at all.
        if (p != Vector3::zero()) CodecOf<Vector3>()->Write(&p, tj["position"], *this);
        if (!(q.x == 0 && q.y == 0 && q.z == 0 && q.w == 1)) CodecOf<Quaternion>()->Write(&q, tj["rotation"], *this);
        if (s != Vector3::one()) CodecOf<Vector3>()->Write(&s, tj["scale"], *this);
        if (!tj.empty()) o["transform"] = std::move(tj);
        json comps = json::array();
        for (Component* c : go->components()) {
            if (c == go->transform()) continue;
            std::string name = ClassRegistry::NameOf(typeid(*c));
            if (name.empty()) {
                LogSink::Warning(fmt::format("WriteObjectTree: a component of \"{}\" has no registered class; left out", go->name()));
                continue;
            }
            json cj{{"class", name}};
            if (!c->enabled()) cj["enabled"] = false;
            auto [fields, self] = FieldsOfObject(c);
            // `self` is the pointer the field addresses expect and may differ from `c`, so it must
            // be passed on unchanged.
            if (fields && !fields->fields().empty()) fields->Write(self, cj["fields"], *this);
            comps.push_back(std::move(cj));
        }
        if (!comps.empty()) o["components"] = std::move(comps);
        if (t->childCount() > 0) {
            json kids = json::array();
            for (int i = 0; i < t->childCount(); ++i) kids.push_back(WriteNode(t->GetChild(i)->sceneObject()));
            o["children"] = std::move(kids);
        }
        return o;
    }

private:
    std::map<const Object*, json> m_Refs;
    bool m_Warned = false;
};

} // namespace

json WriteObjectTreeJson(const std::vector<const SceneObject*>& roots) {
    TreeWriter writer;
    // Shared by all roots, as in ParseObjects, so two roots named "Lamp" are addressed as "Lamp"
    // and "Lamp[1]". Null entries are skipped in both loops and take no number.
    std::map<std::string, int> names;
    for (const SceneObject* r : roots) {
        if (r) writer.Index(r, SegmentFor(r->name(), names[r->name()]++), true);
    }
    json objects = json::array();
    for (const SceneObject* r : roots) {
        if (r) objects.push_back(writer.WriteNode(r));
    }
    return json{{"version", 1}, {"objects", std::move(objects)}};
}

std::string WriteObjectTree(const std::vector<const SceneObject*>& roots) { return WriteObjectTreeJson(roots).dump(2); }

std::string WriteSceneObjects(Scene scene) {
    std::vector<SceneObject*> roots = scene.GetRootObjects();
    // Copied element by element because a vector of SceneObject* does not convert to a vector of
    // const SceneObject*.
    return WriteObjectTree(std::vector<const SceneObject*>(roots.begin(), roots.end()));
}

} // namespace Engine
