/*
 * Turns parameter records into JSON text and back, keeping the JSON library out of the header. A
 * reader parses its text once in the constructor; each Read then looks up one key, checks it into
 * a local value and writes the caller's field only on success. Failures throw nothing: they
 * collect in ok_ and error_, so calls can be chained and ok() asked once at the end. A writer
 * fills an ordered document that ToJson prints.
 */
#include "game/core/ilevel_object.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/config/json_text.h"

namespace Halvex::Tools::LevelEditor {

using json = nlohmann::ordered_json;

bool FloatInRange(double value, float& out) {
    // The negated comparison also rejects NaN, which compares false with everything. On failure
    // the output is left untouched.
    if (!(std::abs(value) <= static_cast<double>(std::numeric_limits<float>::max()))) return false;
    out = static_cast<float>(value);
    return true;
}

bool Normalisable(const glm::quat& q) {
    // Widened to double so that the squares cannot overflow before the comparison: a component of
    // 2e19 gives 4e38, beyond the float limit of about 3.4e38, and is refused.
    const double x = q.x, y = q.y, z = q.z, w = q.w;
    return x * x + y * y + z * z + w * w <= static_cast<double>(std::numeric_limits<float>::max());
}

struct ParameterReader::Impl {
    // Starts as an empty object, so lookups work and find nothing after a blank or refused text,
    // and every field keeps its value.
    json doc = json::object();
};

ParameterReader::ParameterReader(std::string_view text) : impl_(std::make_unique<Impl>()) {
    bool blank = true;
    for (char c : text) blank = blank && (c == ' ' || c == '\t' || c == '\n' || c == '\r');
    if (blank) return;
    if (engine::JsonTooDeep(text)) {
        ok_ = false;
        error_ = "the parameters nest deeper than " + std::to_string(engine::kMaxJsonDepth) + " levels";
        return;
    }
    // The last argument turns exceptions off; a syntax error yields a discarded value, which the
    // next test catches along with valid JSON that is no object, such as a list.
    json doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        ok_ = false;
        error_ = "the parameters are not a JSON object";
        return;
    }
    impl_->doc = std::move(doc);
}

// Defined here because unique_ptr needs the complete Impl to delete it.
ParameterReader::~ParameterReader() = default;

bool ParameterReader::Has(std::string_view key) const {
    return impl_->doc.contains(key);
}

void ParameterReader::Fail(std::string_view key, std::string_view expected) {
    // Only the first failure is worded; later ones leave the message alone.
    if (ok_) error_ = "parameter \"" + std::string(key) + "\" is not " + std::string(expected);
    ok_ = false;
}

namespace {

// A whole number within 32 bits (1.0 counts, 1.5 does not).
bool WholeInt(const json& v, int32_t& out) {
    if (v.is_number_integer()) {
        // Unsigned values above INT64_MAX are capped before the cast. Otherwise
        // 18446744073709551615 would turn into -1 and pass the range test below.
        const auto wide = v.is_number_unsigned()
                              ? static_cast<int64_t>(std::min<uint64_t>(v.get<uint64_t>(), INT64_MAX))
                              : v.get<int64_t>();
        if (wide < std::numeric_limits<int32_t>::min() || wide > std::numeric_limits<int32_t>::max())
            return false;
        out = static_cast<int32_t>(wide);
        return true;
    }
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // The range is tested before the cast, since converting an out-of-range double to int32_t
        // is undefined.
        if (std::floor(d) != d || d < std::numeric_limits<int32_t>::min() ||
            d > std::numeric_limits<int32_t>::max())
            return false;
        out = static_cast<int32_t>(d);
        return true;
    }
    return false;
}

}  // namespace

ParameterReader& ParameterReader::Read(std::string_view key, int32_t& out) {
    auto it = impl_->doc.find(key);
    if (it == impl_->doc.end()) return *this;
    int32_t v = 0;
    if (!WholeInt(*it, v)) {
        Fail(key, "a whole number");
        return *this;
    }
    out = v;
    return *this;
}

ParameterReader& ParameterReader::Read(std::string_view key, float& out) {
    auto it = impl_->doc.find(key);
    if (it == impl_->doc.end()) return *this;
    float v = 0;
    // Integers count as numbers too, so a record may say 3 for a float field.
    if (!it->is_number() || !FloatInRange(it->get<double>(), v)) {
        Fail(key, "a number within the float range");
        return *this;
    }
    out = v;
    return *this;
}

ParameterReader& ParameterReader::Read(std::string_view key, bool& out) {
    auto it = impl_->doc.find(key);
    if (it == impl_->doc.end()) return *this;
    if (!it->is_boolean()) {
        Fail(key, "true or false");
        return *this;
    }
    out = it->get<bool>();
    return *this;
}

ParameterReader& ParameterReader::Read(std::string_view key, std::string& out) {
    auto it = impl_->doc.find(key);
    if (it == impl_->doc.end()) return *this;
    if (!it->is_string()) {
        Fail(key, "text");
        return *this;
    }
    out = it->get<std::string>();
    return *this;
}

ParameterReader& ParameterReader::Read(std::string_view key, glm::vec3& out) {
    auto it = impl_->doc.find(key);
    if (it == impl_->doc.end()) return *this;
    // Starts from the current value, so a component that is absent keeps its own: {"y": 2} read
    // over (1, 5, 3) gives (1, 2, 3). One bad component rejects the whole vector.
    glm::vec3 v = out;
    bool good = it->is_object();
    const char* names[3] = {"x", "y", "z"};
    for (int i = 0; good && i < 3; ++i) {
        auto c = it->find(names[i]);
        if (c == it->end()) continue;
        good = c->is_number() && FloatInRange(c->get<double>(), v[i]);
    }
    if (!good) {
        Fail(key, "{x, y, z}");
        return *this;
    }
    out = v;
    return *this;
}

ParameterReader& ParameterReader::Read(std::string_view key, std::vector<int32_t>& out) {
    auto it = impl_->doc.find(key);
    if (it == impl_->doc.end()) return *this;
    // Collected apart and moved in at the end, so a good list replaces the old one instead of
    // extending it and a bad element changes nothing.
    std::vector<int32_t> values;
    bool good = it->is_array();
    for (size_t i = 0; good && i < it->size(); ++i) {
        int32_t v = 0;
        good = WholeInt((*it)[i], v);
        values.push_back(v);
    }
    if (!good) {
        Fail(key, "a list of whole numbers");
        return *this;
    }
    out = std::move(values);
    return *this;
}

struct ParameterWriter::Impl {
    json doc = json::object();
};

ParameterWriter::ParameterWriter() : impl_(std::make_unique<Impl>()) {}
ParameterWriter::~ParameterWriter() = default;

ParameterWriter& ParameterWriter::Write(std::string_view key, int32_t value) {
    // Writing a key again replaces its value and keeps its first position.
    impl_->doc[std::string(key)] = value;
    return *this;
}
ParameterWriter& ParameterWriter::Write(std::string_view key, float value) {
    // Stored as a double, so 0.1f prints as 0.10000000149011612 and reads back as the same float.
    impl_->doc[std::string(key)] = value;
    return *this;
}
ParameterWriter& ParameterWriter::Write(std::string_view key, bool value) {
    impl_->doc[std::string(key)] = value;
    return *this;
}
ParameterWriter& ParameterWriter::Write(std::string_view key, std::string_view value) {
    impl_->doc[std::string(key)] = std::string(value);
    return *this;
}
ParameterWriter& ParameterWriter::Write(std::string_view key, const glm::vec3& value) {
    impl_->doc[std::string(key)] = json{{"x", value.x}, {"y", value.y}, {"z", value.z}};
    return *this;
}
ParameterWriter& ParameterWriter::Write(std::string_view key, const std::vector<int32_t>& value) {
    impl_->doc[std::string(key)] = value;
    return *this;
}

std::string ParameterWriter::ToJson() const {
    // Prints on one line without indentation; text that is not valid UTF-8 makes dump throw.
    return impl_->doc.dump();
}

}  // namespace Halvex::Tools::LevelEditor
