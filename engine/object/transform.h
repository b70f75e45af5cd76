// Transform: position, rotation and scale of a scene object, relative to its parent.
//
// Axes: x right, y up, z forward (the track runs along +z). Euler angles are degrees, applied
// z, then x, then y (roll, pitch, yaw), the common convention of game engines. World matrices are
// recomputed lazily: setting a local value marks the subtree dirty, reading a world value
// recomputes what is dirty.
#pragma once

#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/ref/ref.h"

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

class GameObject;

// Quaternion from Euler degrees (z, then x, then y) and back.
Quat EulerToQuat(const Vec3& degrees);
Vec3 QuatToEuler(const Quat& q);

class Transform : public Object {
public:
    explicit Transform(GameObject* owner) : gameObject_(owner) {}
    ~Transform() override;

    GameObject* gameObject() const { return gameObject_; }

    // Local space (relative to the parent).
    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void SetLocalPosition(const Vec3& p);
    void SetLocalRotation(const Quat& q);
    void SetLocalScale(const Vec3& s);
    Vec3 localEulerAngles() const { return QuatToEuler(localRotation_); }
    void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(EulerToQuat(degrees)); }

    // World space.
    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    Vec3 eulerAngles() const { return QuatToEuler(rotation()); }
    void SetEulerAngles(const Vec3& degrees) { SetRotation(EulerToQuat(degrees)); }
    void SetPositionAndRotation(const Vec3& p, const Quat& q);

    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }

    const Mat4& localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
    Vec3 TransformPoint(const Vec3& p) const { return Vec3(localToWorldMatrix() * Vec4(p, 1)); }
    Vec3 InverseTransformPoint(const Vec3& p) const { return Vec3(worldToLocalMatrix() * Vec4(p, 1)); }
    Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }
    Vec3 InverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }

    void Translate(const Vec3& delta) { SetPosition(position() + delta); }
    // Rotates by Euler degrees about the object's own axes (local) or the world axes.
    void Rotate(const Vec3& degrees, bool worldSpace = false);
    // Turns the object so its forward points at `target` (world), with `worldUp` as up.
    void LookAt(const Vec3& target, const Vec3& worldUp = Vec3(0, 1, 0));

    // Hierarchy. SetParent keeps the world placement unless worldPositionStays is false.
    Transform* parent() const { return parent_; }
    void SetParent(Transform* parent, bool worldPositionStays = true);
    size_t childCount() const { return children_.size(); }
    Transform* GetChild(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    const std::vector<Transform*>& children() const { return children_; }
    // Makes room for `extra` more children, so parenting that many later does not allocate.
    void ReserveChildren(size_t extra) { children_.reserve(children_.size() + extra); }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    // Direct child by name, or a path "a/b/c".
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* other) const;
    Transform* root();

    // Rises on every change of this transform's world placement (renderers and physics poll it).
    uint32_t version() const;

private:
    friend class Scene;  // a batch teardown unlinks whole subtrees at once

    void MarkDirty();
    void Recompute() const;

    GameObject* gameObject_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    bool leaving_ = false;  // set while a batch teardown takes it from its parent
    Vec3 localPosition_{0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1};
    mutable Mat4 world_{1};
    mutable bool dirty_ = true;
    mutable uint32_t version_ = 1;
};

}  // namespace engine
