/*
 * Keeps an object's tag, components and active state in step with the scene whose lists refer to
 * it. Attach numbers a component, files it by type and then queues its Awake, runs it, or leaves
 * it for activation. SetActive and OnParentChanged both end in RefreshActive, which carries a
 * switch through the components and then the children. The static finders forward to the active
 * scene, so one must exist.
 */
#include "engine/object/game_object.h"

#include "engine/object/scene.h"

namespace engine {

GameObject::GameObject(Scene* scene, std::string name)
    : scene_(scene), name_(std::move(name)), transform_(this) {}

GameObject::~GameObject() = default;

void GameObject::SetName(std::string name) {
    name_ = std::move(name);
    if (scene_) ++scene_->renames_;
}

void GameObject::SetTag(std::string_view tag) {
    if (tag_ == tag) return;
    tag_ = tag;
    // FileUnderTag leaves the old list by the stored tagList_ and tagSlot_, not by the text, so
    // tag_ may change first.
    if (scene_ && tagListed_) scene_->FileUnderTag(this);
}

void GameObject::Attach(std::unique_ptr<Component> owned) {
    Component* c = owned.get();
    c->gameObject_ = this;
    c->sequence_ = scene_->nextSequence_++;
    components_.push_back(std::move(owned));
    scene_->AddToTypeList(c);
    if (scene_->buildDepth_ > 0) {
        scene_->QueueAwake(c);
    } else if (activeInHierarchy_ && !destroyed_) {
        scene_->Awaken(c);
    }
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    Transform* p = transform_.parent();
    RefreshActive(p ? p->gameObject()->activeInHierarchy_ : true);
}

void GameObject::OnParentChanged() {
    Transform* p = transform_.parent();
    RefreshActive(p ? p->gameObject()->activeInHierarchy_ : true);
}

void GameObject::RefreshActive(bool parentActive) {
    const bool now = activeSelf_ && parentActive;
    if (now == activeInHierarchy_) return;
    // Stored before the callbacks run, so one that calls SetActive compares against the new state.
    activeInHierarchy_ = now;
    ++scene_->activations_;
    if (activationWatched_) ++scene_->watchedActivations_;
    // Index loops: a call below may add components or children.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroying_) continue;
        if (now) {
            if (!c->awoken_) {
                if (scene_->buildDepth_ > 0) {
                    scene_->QueueAwake(c);
                } else {
                    scene_->Awaken(c);
                }
            } else if (c->enabled_) {
                scene_->EnableComponent(c);
            }
        } else {
            scene_->DisableComponent(c);
        }
        if (activeInHierarchy_ != now) return;  // a call flipped us again; that call finished the job
    }
    // Children get the current state rather than now, because a child's callback may switch this
    // object again halfway through the loop.
    for (size_t i = 0; i < transform_.childCount(); ++i) {
        transform_.GetChild(i)->gameObject()->RefreshActive(activeInHierarchy_);
    }
}

GameObject* GameObject::Find(std::string_view name) {
    return Scene::active()->Find(name);
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    return Scene::active()->FindWithTag(tag);
}

void GameObject::FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) {
    Scene::active()->FindObjectsWithTag(tag, out);
}

}  // namespace engine
