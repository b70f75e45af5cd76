// ILevelObject: a track object whose settings travel with the level as JSON text (its parameter
// record, keyed by the record's field names), and the reader / writer that make such records
// without JSON types in any header.
//
//   bool LoadParameters(std::string_view json) override {
//       ParameterReader r(json);
//       r.Read("myValue", data.myValue).Read("canMove", data.canMove);
//       return r.ok();
//   }
//   std::string SaveParameters() const override {
//       return ParameterWriter().Write("myValue", data.myValue).Write("canMove", data.canMove).ToJson();
//   }
//
// A key the text does not have keeps the field's value (a record saved before a field existed still
// loads). LoadParameters returns false when the text does not parse or a field has the wrong type;
// the level loader then leaves that entry out with one log line.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Halvex::Tools::LevelEditor {

// How a level entry puts its object on the track, besides its record: the object itself already
// stands where the entry places it (in a container at the level's origin).
struct LevelPlacement {
    bool activeSelf = true;
};

// A kind's own checks of how a level uses it, for the level validator (`levels validate`).
class ILevelCheck {
public:
    virtual ~ILevelCheck() = default;
    // Why the entry cannot play as meant (a block with no value to shoot away, a mover that never
    // moves, a tube mouth no bullet reaches), one line; empty when it can.
    virtual std::string ParameterProblem(const LevelPlacement&) const { return {}; }
};

// A kind with a parameter record; its ParameterProblem checks the record as loaded.
class ILevelObject : public ILevelCheck {
public:
    // The object's parameters as JSON text.
    virtual std::string SaveParameters() const = 0;
    // Sets the parameters from such a text; false when it does not parse or has wrong types.
    virtual bool LoadParameters(std::string_view json) = 0;
};

// A JSON number as a float: false when it lies beyond the float range (it would read as an
// infinity, which no placement or parameter means, and be written back as null).
bool FloatInRange(double value, float& out);
// A quaternion the engine can normalise: its squared length stays within the float range (a
// rotation of 1e38 normalises to all zeros, which is no rotation at all).
bool Normalisable(const glm::quat& q);

// Reads a parameter record. Every Read of a present key with the wrong type, and a text that is
// not a JSON object, make ok() false; the field is then left as it was. An empty text is an
// empty record.
class ParameterReader {
public:
    explicit ParameterReader(std::string_view json);
    ~ParameterReader();
    ParameterReader(const ParameterReader&) = delete;
    ParameterReader& operator=(const ParameterReader&) = delete;

    bool ok() const { return ok_; }
    // What was wrong first, for a log line; empty while ok().
    const std::string& error() const { return error_; }
    bool Has(std::string_view key) const;

    // Integers must be whole numbers within range; floats any number within the float range; enums
    // read as their int.
    ParameterReader& Read(std::string_view key, int32_t& out);
    ParameterReader& Read(std::string_view key, float& out);
    ParameterReader& Read(std::string_view key, bool& out);
    ParameterReader& Read(std::string_view key, std::string& out);
    // {"x","y","z"}.
    ParameterReader& Read(std::string_view key, glm::vec3& out);
    ParameterReader& Read(std::string_view key, std::vector<int32_t>& out);
    template <class E>
    requires std::is_enum_v<E> ParameterReader& Read(std::string_view key, E& out) {
        int32_t v = static_cast<int32_t>(out);
        Read(key, v);
        out = static_cast<E>(v);
        return *this;
    }

private:
    void Fail(std::string_view key, std::string_view expected);
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool ok_ = true;
    std::string error_;
};

// Writes a parameter record, keys in the order written.
class ParameterWriter {
public:
    ParameterWriter();
    ~ParameterWriter();
    ParameterWriter(const ParameterWriter&) = delete;
    ParameterWriter& operator=(const ParameterWriter&) = delete;

    ParameterWriter& Write(std::string_view key, int32_t value);
    ParameterWriter& Write(std::string_view key, float value);
    ParameterWriter& Write(std::string_view key, bool value);
    ParameterWriter& Write(std::string_view key, std::string_view value);
    ParameterWriter& Write(std::string_view key, const char* value) {
        return Write(key, std::string_view(value));
    }
    ParameterWriter& Write(std::string_view key, const glm::vec3& value);
    ParameterWriter& Write(std::string_view key, const std::vector<int32_t>& value);
    template <class E>
    requires std::is_enum_v<E> ParameterWriter& Write(std::string_view key, E value) {
        return Write(key, static_cast<int32_t>(value));
    }
    std::string ToJson() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace Halvex::Tools::LevelEditor
