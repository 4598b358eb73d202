// Field declarations: the leaf codecs, the per-class lists and the registry
// of classes by dynamic type.
#include "platform/engine/serialize/Fields.h"

#include "platform/engine/ClassRegistry.h"
#include "platform/engine/LogSink.h"
#include "platform/engine/PathSafety.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <optional>

namespace Engine {

using nlohmann::json;

namespace detail {

namespace {

// Numbers of a file: JSON numbers; for floating-point fields also the texts
// "NaN", "Infinity" and "-Infinity" (JSON has no literal for them).
bool ReadNumber(const json& in, double& out, bool allowNonFinite) {
    // Whole numbers are accepted too; beyond 2^53 they may round to a neighbouring double.
    if (in.is_number()) {
        out = in.get<double>();
        return true;
    }
    // The spelling must match exactly. For other texts out keeps its value and the caller reports
    // the error.
    if (allowNonFinite && in.is_string()) {
        const std::string& s = in.get_ref<const std::string&>();
        if (s == "NaN") out = std::numeric_limits<double>::quiet_NaN();
        else if (s == "Infinity") out = std::numeric_limits<double>::infinity();
        else if (s == "-Infinity") out = -std::numeric_limits<double>::infinity();
        else return false;
        return true;
    }
    return false;
}

// Gives the same three texts that ReadNumber accepts, so non-finite values survive a write and a
// read. Passed on as plain numbers they would be dumped as null.
json WriteDouble(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    return v;
}

// A float written as the shortest decimal that reads back as the same float.
json WriteFloat(float v) {
    if (!std::isfinite(v)) return WriteDouble(v);
    char buf[32];
    // For 0.1f the buffer holds "0.1", which is parsed back as the double 0.1, so the file shows
    // 0.1. Widening the float directly would show 0.10000000149011612.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    if (ec != std::errc()) return static_cast<double>(v);
    double d = 0;
    std::from_chars(buf, end, d);
    return d;
}

// Casting a finite double beyond the float range is undefined, so such values become an infinity
// of the same sign: 1e39 gives +infinity, -1e39 gives -infinity. NaN and infinities skip the test
// and convert as they are.
float ToFloat(double d) {
    if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) {
        return d > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(d);
}

// Reads an array of exactly n numbers into out[0..n).
bool ReadFloats(const json& in, float* out, size_t n, FieldReader& r, const char* what) {
    if (!in.is_array() || in.size() != n) {
        r.Fail(fmt::format("expected {} (an array of {} numbers)", what, n));
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        double d = 0;
        if (!ReadNumber(in[i], d, true)) {
            r.Fail(fmt::format("expected {} (an array of {} numbers)", what, n));
            return false;
        }
        // Elements are stored as they are read, so after a failure out may be partly filled.
        // Callers pass a local array and use it only when the result is true.
        out[i] = ToFloat(d);
    }
    return true;
}

json WriteFloats(const float* v, size_t n) {
    json a = json::array();
    for (size_t i = 0; i < n; ++i) a.push_back(WriteFloat(v[i]));
    return a;
}

// Returns -1 for a character that is no hex digit, which the caller must test before combining two
// digits.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ParseHexColor(std::string_view s, Color& out) {
    // Seven characters are "#RRGGBB", nine are "#RRGGBBAA"; short forms such as "#FFF" are
    // refused.
    if (s.empty() || s[0] != '#' || (s.size() != 7 && s.size() != 9)) return false;
    // The alpha of 1 stays in place when the text has only six digits.
    float ch[4] = {0, 0, 0, 1};
    // For 7 characters i runs from 0 to 2, for 9 from 0 to 3, so neither ch nor the text is
    // overrun.
    for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
        int hi = HexDigit(s[1 + i * 2]), lo = HexDigit(s[2 + i * 2]);
        if (hi < 0 || lo < 0) return false;
        // "#FF8000" gives 255/255 = 1, 128/255 = about 0.502 and 0, with alpha 1.
        ch[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = Color(ch[0], ch[1], ch[2], ch[3]);
    return true;
}

// One codec class for all the LeafKind types. m_Kind alone decides what the void pointers are cast
// to, so the address passed in must belong to a value of exactly that type. Nothing changes after
// construction, which lets LeafCodec share one instance per kind.
class Leaf final : public FieldCodec {
public:
    explicit Leaf(LeafKind kind) : m_Kind(kind) {}

    // Runs Read on a scratch value, so checking accepts and refuses the same input, with the same
    // messages, as the real read.
    void Check(const json& in, FieldReader& r) const override {
        switch (m_Kind) {
        case LeafKind::Bool: { bool v{}; return Read(in, &v, r); }
        case LeafKind::Float: { float v{}; return Read(in, &v, r); }
        case LeafKind::Double: { double v{}; return Read(in, &v, r); }
        case LeafKind::String: { std::string v; return Read(in, &v, r); }
        case LeafKind::Vector2: { Vector2 v; return Read(in, &v, r); }
        case LeafKind::Vector3: { Vector3 v; return Read(in, &v, r); }
        case LeafKind::Vector4: { Vector4 v; return Read(in, &v, r); }
        case LeafKind::Quaternion: { Quaternion v; return Read(in, &v, r); }
        case LeafKind::Color: { Color v; return Read(in, &v, r); }
        case LeafKind::Rect: { Rect v; return Read(in, &v, r); }
        }
    }

    // Each case parses into a local or tests the input before it assigns, so refused input leaves
    // the value as it was.
    void Read(const json& in, void* value, FieldReader& r) const override {
        switch (m_Kind) {
        case LeafKind::Bool:
            ReadBool(in, *static_cast<bool*>(value), r);
            return;
        case LeafKind::Float:
        case LeafKind::Double: {
            double d = 0;
            if (!ReadNumber(in, d, true)) return r.Fail("expected a number");
            if (m_Kind == LeafKind::Float) *static_cast<float*>(value) = ToFloat(d);
            else *static_cast<double*>(value) = d;
            return;
        }
        case LeafKind::String:
            if (!in.is_string()) return r.Fail("expected a text");
            *static_cast<std::string*>(value) = in.get<std::string>();
            return;
        case LeafKind::Vector2: {
            float f[2];
            if (ReadFloats(in, f, 2, r, "a Vector2")) *static_cast<Vector2*>(value) = {f[0], f[1]};
            return;
        }
        case LeafKind::Vector3: {
            float f[3];
            if (ReadFloats(in, f, 3, r, "a Vector3")) *static_cast<Vector3*>(value) = {f[0], f[1], f[2]};
            return;
        }
        case LeafKind::Vector4: {
            float f[4];
            if (ReadFloats(in, f, 4, r, "a Vector4")) *static_cast<Vector4*>(value) = {f[0], f[1], f[2], f[3]};
            return;
        }
        case LeafKind::Quaternion: {
            float f[4];
            if (ReadFloats(in, f, 4, r, "a Quaternion")) *static_cast<Quaternion*>(value) = {f[0], f[1], f[2], f[3]};
            return;
        }
        case LeafKind::Rect: {
            float f[4];
            if (ReadFloats(in, f, 4, r, "a Rect [x, y, width, height]")) *static_cast<Rect*>(value) = {f[0], f[1], f[2], f[3]};
            return;
        }
        case LeafKind::Color: {
            Color c;
            if (in.is_string()) {
                if (!ParseHexColor(in.get_ref<const std::string&>(), c)) return r.Fail("expected a colour (\"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a])");
            } else {
                float f[4] = {0, 0, 0, 1};
                // An array of three leaves the preset alpha of 1. Anything else asks for four
                // numbers, so ReadFloats refuses other lengths and values that are no array.
                size_t n = in.is_array() && in.size() == 3 ? 3 : 4;
                if (!ReadFloats(in, f, n, r, "a colour [r, g, b, a]")) return;
                c = Color(f[0], f[1], f[2], f[3]);
            }
            *static_cast<Color*>(value) = c;
            return;
        }
        }
    }

    void Write(const void* value, json& out, FieldWriter&) const override {
        switch (m_Kind) {
        case LeafKind::Bool: out = *static_cast<const bool*>(value); return;
        case LeafKind::Float: out = WriteFloat(*static_cast<const float*>(value)); return;
        case LeafKind::Double: out = WriteDouble(*static_cast<const double*>(value)); return;
        case LeafKind::String: out = *static_cast<const std::string*>(value); return;
        case LeafKind::Vector2: { auto v = *static_cast<const Vector2*>(value); float f[] = {v.x, v.y}; out = WriteFloats(f, 2); return; }
        case LeafKind::Vector3: { auto v = *static_cast<const Vector3*>(value); float f[] = {v.x, v.y, v.z}; out = WriteFloats(f, 3); return; }
        case LeafKind::Vector4: { auto v = *static_cast<const Vector4*>(value); float f[] = {v.x, v.y, v.z, v.w}; out = WriteFloats(f, 4); return; }
        case LeafKind::Quaternion: { auto v = *static_cast<const Quaternion*>(value); float f[] = {v.x, v.y, v.z, v.w}; out = WriteFloats(f, 4); return; }
        case LeafKind::Rect: { auto v = *static_cast<const Rect*>(value); float f[] = {v.x, v.y, v.width, v.height}; out = WriteFloats(f, 4); return; }
        // Written as four numbers even if it was read from a hex text, which keeps channel values
        // that fall between the 1/255 steps.
        case LeafKind::Color: { auto v = *static_cast<const Color*>(value); float f[] = {v.r, v.g, v.b, v.a}; out = WriteFloats(f, 4); return; }
        }
    }

    // Must work with from and to being the same address: RemapDeclaredReferences copies an object
    // onto itself. Plain assignment does.
    void Copy(const void* from, void* to, FieldCopier&) const override {
        switch (m_Kind) {
        case LeafKind::Bool: *static_cast<bool*>(to) = *static_cast<const bool*>(from); return;
        case LeafKind::Float: *static_cast<float*>(to) = *static_cast<const float*>(from); return;
        case LeafKind::Double: *static_cast<double*>(to) = *static_cast<const double*>(from); return;
        case LeafKind::String: *static_cast<std::string*>(to) = *static_cast<const std::string*>(from); return;
        case LeafKind::Vector2: *static_cast<Vector2*>(to) = *static_cast<const Vector2*>(from); return;
        case LeafKind::Vector3: *static_cast<Vector3*>(to) = *static_cast<const Vector3*>(from); return;
        case LeafKind::Vector4: *static_cast<Vector4*>(to) = *static_cast<const Vector4*>(from); return;
        case LeafKind::Quaternion: *static_cast<Quaternion*>(to) = *static_cast<const Quaternion*>(from); return;
        case LeafKind::Rect: *static_cast<Rect*>(to) = *static_cast<const Rect*>(from); return;
        case LeafKind::Color: *static_cast<Color*>(to) = *static_cast<const Color*>(from); return;
        }
    }

private:
    LeafKind m_Kind;
};

// Integers of 1, 2, 4 or 8 bytes, signed or not, stored through memcpy.
class Integer final : public FieldCodec {
public:
    // The width must be 1, 2, 4 or 8, since LoadBits and StoreBits treat every other number as 8
    // bytes.
    Integer(size_t bytes, bool isSigned) : m_Bytes(bytes), m_Signed(isSigned) {}

    // False when the value is out of range for the width.
    bool Store(int64_t s, uint64_t u, bool negative, void* value) const {
        // A negative number arrives in s, any other in u, so the full range of both 64-bit types
        // fits. One signed byte gives lo = -128 and hi = 127. The 8-byte limits are taken
        // separately, as 2^63 does not fit an int64_t.
        if (m_Signed) {
            int64_t lo = m_Bytes >= 8 ? std::numeric_limits<int64_t>::min() : -(int64_t(1) << (m_Bytes * 8 - 1));
            int64_t hi = m_Bytes >= 8 ? std::numeric_limits<int64_t>::max() : (int64_t(1) << (m_Bytes * 8 - 1)) - 1;
            // Compared as unsigned: a value of 2^63 or more would turn negative if it were
            // converted first, and pass as in range.
            if (!negative && u > static_cast<uint64_t>(hi)) return false;
            if (negative && s < lo) return false;
            int64_t v = negative ? s : static_cast<int64_t>(u);
            StoreBits(static_cast<uint64_t>(v), value);
        } else {
            if (negative) return false;
            // Two bytes give 65535. Eight bytes need their own case because shifting a 64-bit
            // value by 64 is undefined.
            uint64_t hi = m_Bytes >= 8 ? std::numeric_limits<uint64_t>::max() : (uint64_t(1) << (m_Bytes * 8)) - 1;
            if (u > hi) return false;
            StoreBits(u, value);
        }
        return true;
    }

    void Check(const json& in, FieldReader& r) const override {
        // Eight bytes, enough for the widest value StoreBits writes.
        uint64_t scratch = 0;
        Read(in, &scratch, r);
    }

    void Read(const json& in, void* value, FieldReader& r) const override {
        bool ok = false;
        if (in.is_number_unsigned()) {
            ok = Store(0, in.get<uint64_t>(), false, value);
        } else if (in.is_number_integer()) {
            int64_t v = in.get<int64_t>();
            ok = v < 0 ? Store(v, 0, true, value) : Store(0, static_cast<uint64_t>(v), false, value);
        } else if (in.is_number_float()) {
            double d = in.get<double>();
            // Whole numbers written with a fraction part ("3.0") are accepted.
            if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15) {
                // The bound 9.0e15 lies just below 2^53, where every whole number is exact in a
                // double and the cast cannot overflow. 3.0 becomes 3, while 2.5 and 1e16 are
                // refused as not whole.
                int64_t v = static_cast<int64_t>(d);
                ok = v < 0 ? Store(v, 0, true, value) : Store(0, static_cast<uint64_t>(v), false, value);
            } else {
                return r.Fail("expected a whole number");
            }
        } else {
            return r.Fail("expected a whole number");
        }
        // Here the input was whole but too large or too small, such as 300 or -1 for an unsigned
        // byte.
        if (!ok) r.Fail(fmt::format("number out of range for a {}-bit {} integer", m_Bytes * 8, m_Signed ? "signed" : "unsigned"));
    }

    void Write(const void* value, json& out, FieldWriter&) const override {
        uint64_t bits = LoadBits(value);
        if (m_Signed) out = static_cast<int64_t>(bits);
        else out = bits;
    }

    // memmove allows source and target to be the same memory, as they are when a clone's
    // references are remapped; memcpy does not.
    void Copy(const void* from, void* to, FieldCopier&) const override { std::memmove(to, from, m_Bytes); }

    // The value sign-extended (signed) or zero-extended to 64 bits.
    uint64_t LoadBits(const void* value) const {
        // The byte 0xFF becomes -1 with all 64 bits set when signed, and 255 when unsigned. memcpy
        // reads the value without depending on the field's real type, which may be an enum.
        switch (m_Bytes) {
        case 1: { uint8_t v; std::memcpy(&v, value, 1); return m_Signed ? uint64_t(int64_t(int8_t(v))) : v; }
        case 2: { uint16_t v; std::memcpy(&v, value, 2); return m_Signed ? uint64_t(int64_t(int16_t(v))) : v; }
        case 4: { uint32_t v; std::memcpy(&v, value, 4); return m_Signed ? uint64_t(int64_t(int32_t(v))) : v; }
        default: { uint64_t v; std::memcpy(&v, value, 8); return v; }
        }
    }

    // Keeps only the low m_Bytes bytes and checks nothing; Store tests the range before it calls
    // this.
    void StoreBits(uint64_t bits, void* value) const {
        switch (m_Bytes) {
        case 1: { uint8_t v = uint8_t(bits); std::memcpy(value, &v, 1); return; }
        case 2: { uint16_t v = uint16_t(bits); std::memcpy(value, &v, 2); return; }
        case 4: { uint32_t v = uint32_t(bits); std::memcpy(value, &v, 4); return; }
        default: std::memcpy(value, &bits, 8); return;
        }
    }

private:
    size_t m_Bytes;
    bool m_Signed;
};

// Enum members by name; a value without a name is written (and read back) as
// its number.
class Enum final : public FieldCodec {
public:
    Enum(size_t bytes, bool isSigned, std::vector<std::pair<int64_t, std::string>> names)
        : m_Int(bytes, isSigned), m_Names(std::move(names)) {}

    void Check(const json& in, FieldReader& r) const override {
        // Wide enough for the largest enum width, since the Integer inside writes up to 8 bytes.
        uint64_t scratch = 0;
        Read(in, &scratch, r);
    }

    void Read(const json& in, void* value, FieldReader& r) const override {
        if (in.is_string()) {
            const std::string& s = in.get_ref<const std::string&>();
            // The first match wins. Several names may share one value, and each of them can be
            // read.
            for (const auto& [v, n] : m_Names) {
                if (n == s) {
                    m_Int.StoreBits(static_cast<uint64_t>(v), value);
                    return;
                }
            }
            std::string known;
            for (const auto& [v, n] : m_Names) known += (known.empty() ? "" : ", ") + n;
            return r.Fail(fmt::format("unknown enum member \"{}\" (known: {})", s, known));
        }
        // Numbers are range-checked but need not match a member, because Write emits unnamed
        // values this way. Unlike in Integer, "3.0" is refused.
        if (in.is_number_integer() || in.is_number_unsigned()) return m_Int.Read(in, value, r);
        r.Fail("expected an enum member name");
    }

    void Write(const void* value, json& out, FieldWriter& w) const override {
        // The value is extended to 64 bits by the enum's signedness, so a stored byte 0xFF matches
        // a member declared as -1 only if the enum is signed.
        int64_t v = static_cast<int64_t>(m_Int.LoadBits(value));
        // Where members share a value, the one listed first gives the written name, so an alias
        // that was read may come back under another name.
        for (const auto& [member, name] : m_Names) {
            if (member == v) {
                out = name;
                return;
            }
        }
        m_Int.Write(value, out, w);
    }

    void Copy(const void* from, void* to, FieldCopier& c) const override { m_Int.Copy(from, to, c); }

private:
    Integer m_Int;
    std::vector<std::pair<int64_t, std::string>> m_Names;
};

// Handles the path text of an asset reference, as an AssetRefStorage. Only the form of the path is
// checked, nothing is loaded, so a path to a missing asset is accepted here.
class AssetPath final : public FieldCodec {
public:
    void Check(const json& in, FieldReader& r) const override {
        AssetRefStorage scratch;
        Read(in, &scratch, r);
    }
    void Read(const json& in, void* value, FieldReader& r) const override {
        auto& s = *static_cast<AssetRefStorage*>(value);
        // The counterpart of Write, which turns an empty path into null.
        if (in.is_null()) {
            s.path.clear();
            return;
        }
        if (!in.is_string()) return r.Fail("expected an asset path (text) or null");
        const std::string& p = in.get_ref<const std::string&>();
        std::string why;
        // The test comes before the assignment, so a refused path leaves the old one in place.
        if (!IsConfinedPackagePath(p, &why)) return r.Fail(fmt::format("refused asset path \"{}\": {}", p, why));
        s.path = p;
    }
    void Write(const void* value, json& out, FieldWriter&) const override {
        const auto& s = *static_cast<const AssetRefStorage*>(value);
        if (s.path.empty()) out = nullptr;
        else out = s.path;
    }
    void Copy(const void* from, void* to, FieldCopier&) const override {
        *static_cast<AssetRefStorage*>(to) = *static_cast<const AssetRefStorage*>(from);
    }
};

// The mutex guards every member. byType holds the registrations; byName is derived from it and can
// be rebuilt at any time.
struct Registry {
    std::mutex mutex;
    std::map<std::type_index, FieldsRegistration> byType;
    AssetResolver resolver;
    // Component class name -> registration, rebuilt when classes were added.
    std::map<std::string, FieldsRegistration, std::less<>> byName;
    // The size of byType, not of byName, at the last rebuild. Entries are only ever added to
    // byType, so a different size means new classes. byName may hold fewer, as records and unnamed
    // classes are left out.
    size_t byNameCount = 0;
};

// Created on the first call, so registrations that run during static initialisation find it in
// whatever order the source files are initialised.
Registry& Reg() {
    static Registry* r = new Registry(); // kept alive through exit
    return *r;
}

} // namespace

std::shared_ptr<const FieldCodec> LeafCodec(LeafKind kind) {
    // Indexed by the enum's number, so the entries must stand in the order in which LeafKind
    // declares them; a new kind needs its codec at the matching place.
    static const std::shared_ptr<const FieldCodec> codecs[] = {
        std::make_shared<Leaf>(LeafKind::Bool),    std::make_shared<Leaf>(LeafKind::Float),
        std::make_shared<Leaf>(LeafKind::Double),  std::make_shared<Leaf>(LeafKind::String),
        std::make_shared<Leaf>(LeafKind::Vector2), std::make_shared<Leaf>(LeafKind::Vector3),
        std::make_shared<Leaf>(LeafKind::Vector4), std::make_shared<Leaf>(LeafKind::Quaternion),
        std::make_shared<Leaf>(LeafKind::Color),   std::make_shared<Leaf>(LeafKind::Rect)};
    return codecs[static_cast<int>(kind)];
}

std::shared_ptr<const FieldCodec> IntegerCodec(size_t bytes, bool isSigned) {
    return std::make_shared<Integer>(bytes, isSigned);
}

std::shared_ptr<const FieldCodec> EnumCodec(size_t bytes, bool isSigned, std::vector<std::pair<int64_t, std::string>> names) {
    return std::make_shared<Enum>(bytes, isSigned, std::move(names));
}

std::shared_ptr<const FieldCodec> AssetRefCodec() {
    static const std::shared_ptr<const FieldCodec> codec = std::make_shared<AssetPath>();
    return codec;
}

// An empty result means that the input is no array and the error is reported; an empty array gives
// 0.
std::optional<size_t> ArraySize(const json& in, FieldReader& r) {
    if (!in.is_array()) {
        r.Fail("expected a list (array)");
        return std::nullopt;
    }
    return in.size();
}

// The index must be below what ArraySize returned, since reading past the end is undefined.
const json& ArrayAt(const json& in, size_t index) { return in[index]; }
void MakeArray(json& out) { out = json::array(); }
// Adds a null and returns it for an element codec to fill. The reference holds only until the next
// Append, which may move the array's storage.
json& Append(json& array) {
    array.push_back(nullptr);
    return array.back();
}

// Strict: 0, 1 and "true" are refused, and out then keeps its value.
void ReadBool(const json& in, bool& out, FieldReader& r) {
    if (!in.is_boolean()) return r.Fail("expected true or false");
    out = in.get<bool>();
}

void WriteBool(bool value, json& out) { out = value; }

bool IsConfinedPackagePath(std::string_view path, std::string* why) {
    std::optional<std::string> refusal = PathRefusal(path, PathRule::Strict);
    // why may be null and is written only on a refusal.
    if (refusal && why) *why = *refusal;
    return !refusal;
}

bool RegisterFields(FieldsRegistration entry) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    // The first registration of a type wins; a second one changes nothing and returns false.
    return r.byType.emplace(entry.type, entry).second;
}

void SetAssetResolver(AssetResolver resolver) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    r.resolver = std::move(resolver);
}

std::shared_ptr<Asset> ResolveAsset(const std::string& path, std::type_index type) {
    AssetResolver resolver;
    {
        Registry& r = Reg();
        std::lock_guard lock(r.mutex);
        // Copied under the lock and called after it is released. The mutex is not recursive, so a
        // resolver that looks up fields while loading would otherwise block on its own thread.
        resolver = r.resolver;
    }
    if (!resolver) {
        LogSink::Error(fmt::format("AssetRef: no asset loader to resolve \"{}\"", path));
        return nullptr;
    }
    return resolver(path, type);
}

} // namespace detail

// ---- ClassFields ---------------------------------------------------------------

const FieldInfo* ClassFields::Find(std::string_view name) const {
    // The returned pointer goes into m_Fields, so a later AddField may invalidate it when the
    // vector grows.
    for (const FieldInfo& f : m_Fields) {
        if (f.name == name) return &f;
    }
    return nullptr;
}

bool ClassFields::AddField(FieldInfo info) {
    // An empty name is refused as well. Find must be asked before the push, as it returns the
    // first match and a second field of the same name could never be reached.
    if (info.name.empty() || !info.codec || Find(info.name)) {
        LogSink::Error(fmt::format("Fields: field \"{}\" declared twice or without a type; the later one is ignored", info.name));
        return false;
    }
    m_Fields.push_back(std::move(info));
    return true;
}

void ClassFields::Read(const json& in, void* self, FieldReader& r) const {
    if (!in.is_object()) return r.Fail("expected an object of fields");
    // The input drives the loop: fields it leaves out keep their present values, and an unknown
    // name is an error. Reading stops at the first failure, with the fields before it already
    // changed, so run Check first where an object must not be left half read.
    for (auto it = in.begin(); it != in.end() && !r.failed(); ++it) {
        const FieldInfo* f = Find(it.key());
        // Pushed before the lookup result is used, so that an unknown field is also reported under
        // its own name; each push is matched by the Pop below.
        r.PushField(it.key());
        if (!f) r.Fail("unknown field");
        else f->codec->Read(it.value(), f->address(self), r);
        r.Pop();
    }
}

// The same walk as Read but without an object, so input can be tested before anything is built.
void ClassFields::Check(const json& in, FieldReader& r) const {
    if (!in.is_object()) return r.Fail("expected an object of fields");
    for (auto it = in.begin(); it != in.end() && !r.failed(); ++it) {
        const FieldInfo* f = Find(it.key());
        r.PushField(it.key());
        if (!f) r.Fail("unknown field");
        else f->codec->Check(it.value(), r);
        r.Pop();
    }
}

void ClassFields::Write(const void* self, json& out, FieldWriter& w) const {
    out = json::object();
    // address takes a non-const pointer, hence the cast; the codec then receives the field as
    // const. Indexing out creates the entry it fills.
    for (const FieldInfo& f : m_Fields) f.codec->Write(f.address(const_cast<void*>(self)), out[f.name], w);
}

void ClassFields::Copy(const void* from, void* to, FieldCopier& c) const {
    for (const FieldInfo& f : m_Fields) f.codec->Copy(f.address(const_cast<void*>(from)), f.address(to), c);
}

// ---- registry --------------------------------------------------------------------

const ClassFields* FieldsOfType(std::type_index type) {
    detail::Registry& r = detail::Reg();
    // A pointer to the function that returns the list. It is called only after the lock is
    // released, so a list being built on its first use may itself come back to the registry.
    const ClassFields& (*fields)() = nullptr;
    {
        std::lock_guard lock(r.mutex);
        auto it = r.byType.find(type);
        if (it == r.byType.end()) return nullptr;
        fields = it->second.fields;
    }
    return &fields();
}

const ClassFields* FieldsOfComponentClass(std::string_view className) {
    detail::Registry& r = detail::Reg();
    const ClassFields& (*fields)() = nullptr;
    {
        std::lock_guard lock(r.mutex);
        // Rebuilt lazily on the first lookup after a registration, under the lock.
        // ClassRegistry::NameOf is called with the mutex held, so it must not call back into this
        // registry.
        if (r.byNameCount != r.byType.size()) {
            r.byName.clear();
            for (const auto& [type, e] : r.byType) {
                if (!e.fromComponent) continue;
                std::string name = ClassRegistry::NameOf(type);
                // Types without a registered name are skipped, and cannot be found through this
                // function.
                if (!name.empty()) r.byName.emplace(std::move(name), e);
            }
            r.byNameCount = r.byType.size();
        }
        auto it = r.byName.find(className);
        if (it == r.byName.end()) return nullptr;
        fields = it->second.fields;
    }
    return &fields();
}

namespace {
// Replaces references to cloned objects by their clones. If A and its child B are cloned, a field
// of the new A that points at B is turned to the new B, while one pointing at an object outside
// the map stays as it is.
class CloneRemapper final : public FieldCopier {
public:
    explicit CloneRemapper(const CloneMap& map) : m_Map(map) {}
    Object* Remap(Object* source) override {
        Object* o = m_Map.Find(source->handleId());
        return o ? o : source;
    }

private:
    // Only a reference, so the map must outlive the remapper; RemapDeclaredReferences uses it
    // within one call.
    const CloneMap& m_Map;
};
} // namespace

void RemapDeclaredReferences(Component& clone, const CloneMap& map) {
    auto [fields, self] = FieldsOfObject(&clone);
    if (!fields || !self) return;
    CloneRemapper remapper(map);
    // The clone is copied onto itself: plain values are assigned to themselves, and codecs that
    // pass references through the copier get them replaced by Remap's answer.
    fields->Copy(self, self, remapper);
}

// Returns the field list together with the address its fields are relative to. Use that address
// rather than c, since the registered class need not start where its Component part does. Both are
// null for a null pointer or an unregistered class.
std::pair<const ClassFields*, void*> FieldsOfObject(Component* c) {
    if (!c) return {nullptr, nullptr};
    detail::FieldsRegistration e;
    {
        detail::Registry& r = detail::Reg();
        std::lock_guard lock(r.mutex);
        // Looks up the exact dynamic type: a subclass that is not registered itself is not found
        // through its base.
        auto it = r.byType.find(typeid(*c));
        if (it == r.byType.end() || !it->second.fromComponent) return {nullptr, nullptr};
        // The entry is copied so that its functions can be called after the lock is released.
        e = it->second;
    }
    return {&e.fields(), e.fromComponent(c)};
}

// The same lookup for records; a type registered without fromRecord, such as one known only as a
// component, gives two nulls.
std::pair<const ClassFields*, void*> FieldsOfObject(Record* rec) {
    if (!rec) return {nullptr, nullptr};
    detail::FieldsRegistration e;
    {
        detail::Registry& r = detail::Reg();
        std::lock_guard lock(r.mutex);
        auto it = r.byType.find(typeid(*rec));
        if (it == r.byType.end() || !it->second.fromRecord) return {nullptr, nullptr};
        e = it->second;
    }
    return {&e.fields(), e.fromRecord(rec)};
}

} // namespace Engine
