// animation/position_constraint: keeps an object at the weighted middle of a few source objects,
// plus an offset — a shadow that stays under a jumping figure, a volume that rides along with a
// moving part of another object.
//
// Each frame (in LateUpdate, after the game's Update and the tweens), while the component is on
// and `constraintActive` is set, the object's world position on the constrained axes becomes
//   rest + weight x (sources' weighted average + translationOffset - rest)
// with rest = translationAtRest; axes left out of `translationAxis` keep where they are. Sources of
// weight 0 or gone count for nothing; when none counts, the target is translationAtRest itself.
// Nothing is allocated per frame.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/object/component.h"
#include "engine/object/transform.h"

namespace engine {

// Axes a constraint acts on; combine with |.
struct ConstraintAxis {
    enum : uint32_t { None = 0, X = 1, Y = 2, Z = 4, All = X | Y | Z };
};

struct ConstraintSource {
    Ref<Transform> sourceTransform;
    float weight = 1;
};

class PositionConstraint : public Component {
public:
    bool constraintActive = true;
    // 0: the object sits at translationAtRest; 1: fully on the sources.
    float weight = 1;
    glm::vec3 translationAtRest{0.0f};
    glm::vec3 translationOffset{0.0f};
    uint32_t translationAxis = ConstraintAxis::All;

    // Returns the new source's index.
    int AddSource(const ConstraintSource& source);
    void RemoveSource(int index);
    void SetSource(int index, const ConstraintSource& source);
    ConstraintSource GetSource(int index) const;
    int sourceCount() const { return static_cast<int>(sources_.size()); }

    // Turns the constraint on with the offset that keeps the object where it is now.
    void ActivateAndPreserveOffset();
    // Turns it on with no offset: the object goes onto its sources.
    void ActivateWithZeroOffset();

    void LateUpdate() override;

private:
    // The sources' weighted average; false when no source counts.
    bool SourcePosition(glm::vec3& out) const;

    std::vector<ConstraintSource> sources_;
};

}  // namespace engine
