/*
 * Pulls an object toward the weighted average of its sources. LateUpdate asks SourcePosition for
 * that average on each run, adds the offset, blends from the rest position by the weight and
 * writes back the chosen axes. The two Activate methods only set the offset and the flag; the move
 * itself waits for the next LateUpdate.
 */
#include "engine/animation/position_constraint.h"

#include <algorithm>

#include <glm/common.hpp>

#include "engine/debug/log.h"

namespace engine {

int PositionConstraint::AddSource(const ConstraintSource& source) {
    sources_.push_back(source);
    return sourceCount() - 1;
}

void PositionConstraint::RemoveSource(int index) {
    if (index < 0 || index >= sourceCount()) {
        Log::Warn("PositionConstraint: no source {} to remove (it has {})", index, sourceCount());
        return;
    }
    // Later sources shift down by one, so indices held above the removed one must be lowered.
    sources_.erase(sources_.begin() + index);
}

void PositionConstraint::SetSource(int index, const ConstraintSource& source) {
    if (index < 0 || index >= sourceCount()) {
        Log::Warn("PositionConstraint: no source {} to set (it has {})", index, sourceCount());
        return;
    }
    sources_[static_cast<size_t>(index)] = source;
}

ConstraintSource PositionConstraint::GetSource(int index) const {
    if (index < 0 || index >= sourceCount()) return {};
    return sources_[static_cast<size_t>(index)];
}

// Weights need not sum to 1, as the sum is divided by their total: x = 0 at weight 1 and x = 4 at
// weight 3 give 12 / 4 = 3. When it returns false, out is left unwritten.
bool PositionConstraint::SourcePosition(glm::vec3& out) const {
    glm::vec3 sum(0.0f);
    float total = 0;
    for (const ConstraintSource& s : sources_) {
        const Transform* t = s.sourceTransform.Get();
        // The negated comparison skips NaN weights as well as zero and negative ones.
        if (!t || !(s.weight > 0)) continue;
        sum += t->position() * s.weight;
        total += s.weight;
    }
    if (!(total > 0)) return false;
    out = sum / total;
    return true;
}

void PositionConstraint::ActivateAndPreserveOffset() {
    glm::vec3 at;
    // Adding this offset back to the same average gives the current position, so at full weight
    // the object does not jump.
    translationOffset = SourcePosition(at) ? transform()->position() - at : glm::vec3(0.0f);
    constraintActive = true;
}

void PositionConstraint::ActivateWithZeroOffset() {
    translationOffset = glm::vec3(0.0f);
    constraintActive = true;
}

void PositionConstraint::LateUpdate() {
    if (!constraintActive || translationAxis == ConstraintAxis::None) return;
    glm::vec3 target;
    if (SourcePosition(target))
        target += translationOffset;
    else
        target = translationAtRest;
    const float w = std::clamp(weight, 0.0f, 1.0f);
    // With rest 0, target 10 and weight 0.25 the goal is 2.5.
    const glm::vec3 goal = glm::mix(translationAtRest, target, w);
    Transform* t = transform();
    // Starting from the current position is what leaves the unconstrained axes alone.
    glm::vec3 p = t->position();
    if (translationAxis & ConstraintAxis::X) p.x = goal.x;
    if (translationAxis & ConstraintAxis::Y) p.y = goal.y;
    if (translationAxis & ConstraintAxis::Z) p.z = goal.z;
    if (p != t->position()) t->SetPosition(p);
}

}  // namespace engine
