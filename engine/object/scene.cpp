/*
 * Owns the game objects and drives their components from Awake through ticks to destruction. A
 * component is awoken at once, by EndBuild or on activation, then enabled and queued for Start,
 * and it joins the tick lists only after RunStarts has started it. Destroy marks or queues, while
 * EndOfFrame does the freeing, compacts the tick lists and then performs a requested load. The
 * tick, start, type and tag lists hold raw pointers to things owned through objects_, so teardown
 * has to take a pointer out of them before its memory goes.
 */
#include "engine/object/scene.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "engine/debug/check.h"

namespace engine {

Scene* Scene::active_ = nullptr;

Scene::Scene() {
    static uint64_t serials = 0;
    // Incremented before use, so the first scene gets serial 1.
    serial_ = ++serials;
    active_ = this;
    updates_.reserve(1024);
    fixedUpdates_.reserve(256);
    lateUpdates_.reserve(256);
    objects_.reserve(4096);
}

Scene::~Scene() {
    // Tear down without calling into game code that may expect a live scene around it.
    std::vector<GameObject*> roots;
    for (auto& o : objects_) {
        if (!o->transform()->parent()) roots.push_back(o.get());
    }
    // OnDisable and OnDestroy still run in here, with active_ and objects_ in place. The clear
    // afterwards also frees whatever those callbacks created.
    DestroyObjectsNow(roots);
    objects_.clear();
    Routines::Clear();
    if (active_ == this) active_ = nullptr;
}

GameObject* Scene::CreateGameObject(std::string name, Transform* parent) {
    // Plain new, because the constructor is private: Scene is a friend, std::make_unique is not.
    auto owned = std::unique_ptr<GameObject>(new GameObject(this, std::move(name)));
    GameObject* o = owned.get();
    // The index must equal the slot in objects_: RemoveObject finds the object by it and the tag
    // queries order by it. With 3 objects present, the new one takes index 3.
    o->sceneIndex_ = objects_.size();
    objects_.push_back(std::move(owned));
    ++objectsMade_;
    FileUnderTag(o);
    if (parent) o->transform()->SetParent(parent, false);
    return o;
}

void Scene::QueueAwake(Component* c) {
    pendingAwake_.push_back(c);
}

void Scene::BeginBuild() {
    ++buildDepth_;
}

void Scene::EndBuild() {
    // Builds nest, and only the outermost end drains the queue: at depth 2 the inner call leaves 1
    // and returns.
    if (--buildDepth_ > 0) return;
    // Awake in creation order; an Awake may create more (they join the end of the queue).
    for (size_t i = 0; i < pendingAwake_.size(); ++i) {
        // An Awake that runs a build of its own enters this loop again from index 0. The awoken_
        // test skips those already done, and the inner run clears the queue, which ends the outer
        // loop too.
        Component* c = pendingAwake_[i];
        if (!c || c->awoken_ || c->destroying_) continue;
        if (!c->gameObject_->activeInHierarchy()) continue;  // awakes when activated
        Awaken(c);
    }
    pendingAwake_.clear();
}

void Scene::Awaken(Component* c) {
    if (c->awoken_) return;
    // Set before the call, so an Awake that switches its own object off and on does not bring
    // about a second Awake.
    c->awoken_ = true;
    c->Awake();
    if (c->destroying_) return;
    if (c->enabled_ && c->gameObject_->activeInHierarchy()) EnableComponent(c);
}

void Scene::EnableComponent(Component* c) {
    // enabledCalled_ records that OnEnable has run without its OnDisable. It keeps the two paired
    // even when several paths, such as Awaken and RefreshActive, ask for the same change.
    if (c->enabledCalled_ || c->destroying_) return;
    c->enabledCalled_ = true;
    c->OnEnable();
    if (!c->started_) QueueStart(c);
}

void Scene::DisableComponent(Component* c) {
    if (!c->enabledCalled_) return;
    c->enabledCalled_ = false;
    c->OnDisable();
    Routines::StopAll(c->Id());
}

void Scene::QueueStart(Component* c) {
    if (c->started_ || c->startQueued_) return;
    // The flag stays set while the entry waits, so a component disabled and enabled again before
    // its Start is not queued twice.
    c->startQueued_ = true;
    pendingStart_.push_back(c);
}

void Scene::AddTicks(Component* c) {
    if (c->tickMask_ & Component::kUpdate) updates_.push_back(c);
    if (c->tickMask_ & Component::kFixed) fixedUpdates_.push_back(c);
    if (c->tickMask_ & Component::kLate) lateUpdates_.push_back(c);
}

// The lists that RemoveTicks and DropTornDownFromLists clear of dying components. A new member
// list of raw Component pointers belongs here as well, with the array size raised, or it would
// keep pointers to freed memory. The type lists are handled apart, by slot.
std::array<std::vector<Component*>*, 7> Scene::ComponentLists() {
    return {&updates_,   &fixedUpdates_, &lateUpdates_,          &pendingStart_,
            &startBatch_, &pendingAwake_, &destroyComponentQueue_};
}

// Entries become null instead of being erased, because a walk further up the stack may hold an
// index into the list. If slot 2 were being called and slot 1 were erased, slot 3 would move down
// to 2 and be skipped.
void Scene::RemoveTicks(Component* c) {
    for (std::vector<Component*>* list : ComponentLists()) {
        for (auto& e : *list) {
            if (e == c) e = nullptr;
        }
    }
    listsDirty_ = true;
}

void Scene::RunStarts() {
    // A Start may enable further components. They gather in pendingStart_ while startBatch_ is
    // walked, and the next turn starts them within this same call.
    while (!pendingStart_.empty()) {
        startBatch_.swap(pendingStart_);
        pendingStart_.clear();
        // The order is total (the sequence breaks ties), so a plain sort is as stable as it needs
        // and, unlike stable_sort, takes no buffer: objects enabled while playing start here.
        std::sort(startBatch_.begin(), startBatch_.end(), [](Component* a, Component* b) {
            // Nulls sort first, and two nulls compare as equal, as std::sort needs for a valid
            // ordering. Otherwise the lower execution order wins: order 0 with sequence 9 starts
            // before order 5 with sequence 1.
            if (!a || !b) return b != nullptr && a == nullptr;
            int oa = a->ExecutionOrder(), ob = b->ExecutionOrder();
            if (oa != ob) return oa < ob;
            return a->sequence_ < b->sequence_;
        });
        for (size_t i = 0; i < startBatch_.size(); ++i) {
            Component* c = startBatch_[i];
            if (!c) continue;
            // Cleared before the test below, so that a component passed over as disabled can be
            // queued again by its next EnableComponent.
            c->startQueued_ = false;
            // One disabled before its first frame starts when it is enabled again.
            if (!c->isActiveAndEnabled() || c->started_) continue;
            c->started_ = true;
            c->Start();
            // If Start destroyed the component, teardown has set this slot to null, and c must not
            // be touched. Otherwise it begins to tick from here on.
            if (startBatch_[i] == c) AddTicks(c);
        }
        startBatch_.clear();
    }
}

void Scene::RunWalk(std::vector<Component*>& list, uint8_t bit, void (Component::*call)()) {
    // While the depth is above zero, EndOfFrame leaves the tick lists uncompacted, since moving
    // entries would upset the index of the running walk.
    ++walkDepth_;
    const size_t n = list.size();  // added during the walk: next frame
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c) continue;
        if (!(c->tickMask_ & bit)) {
            list[i] = nullptr;
            listsDirty_ = true;
            continue;
        }
        // A disabled or inactive component is passed over but keeps its slot, so enabling it again
        // needs no new registration.
        if (!c->enabled_ || c->destroying_ || !c->gameObject_->activeInHierarchy()) continue;
        (c->*call)();
        // The default body clears its bit: such components leave the list.
        if (list[i] == c && !(c->tickMask_ & bit)) {
            // The slot was compared with c before its mask was read, because the call may have
            // freed the component. In that case the slot is already null.
            list[i] = nullptr;
            listsDirty_ = true;
        }
    }
    --walkDepth_;
}

void Scene::Compact(std::vector<Component*>& list) {
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
}

void Scene::RunFixedUpdates() {
    RunWalk(fixedUpdates_, Component::kFixed, &Component::FixedUpdate);
}
void Scene::RunUpdates() {
    RunWalk(updates_, Component::kUpdate, &Component::Update);
}
void Scene::RunLateUpdates() {
    RunWalk(lateUpdates_, Component::kLate, &Component::LateUpdate);
}

void Scene::Destroy(GameObject* o, float delay) {
    if (!o || o->destroyed_) return;
    if (delay > 0) {
        // The object is not marked until the delay has passed, so lookups still return it
        // meanwhile. The Ref covers an object that goes earlier by another route: Get then yields
        // null and nothing happens.
        Ref<GameObject> ref(o);
        Routines::Invoke(ObjectId{}, delay, [this, ref] {
            if (GameObject* g = ref.Get()) Destroy(g);
        });
        return;
    }
    o->destroyed_ = true;
    destroyQueue_.push_back(o);
}

void Scene::Destroy(Component* c) {
    if (!c || c->destroying_) return;
    destroyComponentQueue_.push_back(c);
}

void Scene::DestroyImmediate(GameObject* o) {
    if (!o) return;
    DestroyObjectNow(o);
}

void Scene::DestroyImmediate(const std::vector<GameObject*>& objects) {
    std::vector<GameObject*> roots;
    roots.reserve(objects.size());
    for (GameObject* o : objects) {
        if (o) roots.push_back(o);
    }
    DestroyObjectsNow(roots);
}

void Scene::DestroyImmediate(Component* c) {
    if (!c || c->destroying_) return;
    DestroyComponentNow(c);
}

void Scene::DontDestroyOnLoad(GameObject* o) {
    // The mark goes on the root because LoadSceneNow tests only roots. Keeping a child therefore
    // keeps the whole tree it hangs in.
    o->transform()->root()->gameObject()->persistent_ = true;
}

void Scene::WatchActivation(GameObject* o) {
    DD_ASSERT(o && o->scene_ == this, "a watched object belongs to the scene that counts it");
    o->activationWatched_ = true;
}

void Scene::DestroyComponentNow(Component* c) {
    // Marked first, so a callback that asks for this component's destruction again returns early,
    // and EnableComponent refuses it.
    c->destroying_ = true;
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
    }
    // A component that never awoke gets no OnDestroy.
    if (c->awoken_) c->OnDestroy();
    Routines::StopAll(c->Id());
    Routines::CancelInvokes(c->Id());
    RemoveTicks(c);
    RemoveFromTypeList(c);
    GameObject* o = c->gameObject_;
    auto& list = o->components_;
    ++frees_;
    // Erasing the owning pointer frees the component, so this comes last, after the tick, start
    // and type lists have let go of it. The remaining components keep their order.
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == c) {
            list.erase(list.begin() + static_cast<long>(i));
            break;
        }
    }
}

void Scene::DestroyObjectNow(GameObject* root) {
    DestroyObjectsNow({root});
}

void Scene::DestroyObjectsNow(const std::vector<GameObject*>& roots) {
    // Each root's subtree in turn: parents before children for the calls. The memory goes only
    // when every root's calls have run, children before parents, after one sweep of the tick and
    // start lists (a sweep per component made tearing down a big level quadratic).
    std::vector<GameObject*> subtree;
    std::vector<size_t> starts;
    std::vector<Transform*> leaving;
    for (GameObject* root : roots) {
        if (root->tornDown_) continue;  // a teardown already under way (an OnDestroy destroying)
        const size_t first = subtree.size();
        starts.push_back(first);
        subtree.push_back(root);
        // The list grows while it is walked, which puts each parent ahead of its children. The
        // freeing at the end relies on this when it runs backwards.
        for (size_t i = first; i < subtree.size(); ++i) {
            for (Transform* c : subtree[i]->transform()->children()) {
                if (!c->gameObject()->tornDown_) subtree.push_back(c->gameObject());
            }
        }
        for (size_t i = first; i < subtree.size(); ++i) {
            GameObject* o = subtree[i];
            o->destroyed_ = true;
            o->tornDown_ = true;
            // Marked through the subtree before its first callback, so an OnDisable or OnDestroy
            // does not find these components through GetComponent.
            for (auto& c : o->components_) c->destroying_ = true;
        }
        // OnDisable runs across the root's subtree before the first OnDestroy in it, so no
        // OnDisable here meets a sibling whose OnDestroy has already run.
        for (size_t i = first; i < subtree.size(); ++i) {
            GameObject* o = subtree[i];
            for (size_t k = 0; k < o->components_.size(); ++k) {
                Component* c = o->components_[k].get();
                if (c->enabledCalled_) {
                    c->enabledCalled_ = false;
                    c->OnDisable();
                }
            }
        }
        for (size_t i = first; i < subtree.size(); ++i) {
            GameObject* o = subtree[i];
            for (size_t k = 0; k < o->components_.size(); ++k) {
                Component* c = o->components_[k].get();
                if (c->awoken_) c->OnDestroy();
                Routines::StopAll(c->Id());
                Routines::CancelInvokes(c->Id());
            }
        }
        // Read after the callbacks, which may have moved the root. A parent that is itself being
        // torn down needs no unlinking here, as its own child list is cleared with it.
        Transform* parent = root->transform()->parent_;
        if (parent && !parent->gameObject()->tornDown_) leaving.push_back(root->transform());
    }
    if (subtree.empty()) return;
    // Roots leave their surviving parents in one pass over each parent's children (one erase
    // per root made clearing a big container quadratic).
    for (Transform* t : leaving) t->leaving_ = true;
    // With three leaving roots under one parent, the first turn removes all three and nulls their
    // parent_, and the other two turns skip.
    for (Transform* t : leaving) {
        Transform* parent = t->parent_;
        if (!parent) continue;  // its parent's pass took it already
        std::erase_if(parent->children_, [](Transform* c) {
            if (!c->leaving_) return false;
            c->parent_ = nullptr;
            return true;
        });
    }
    // Every link inside the subtrees goes before the memory does, so no freed transform walks
    // its parent's children. A child torn down by an outer teardown is left to that one.
    for (GameObject* o : subtree) {
        for (Transform* c : o->transform()->children_) c->parent_ = nullptr;
        o->transform()->children_.clear();
    }
    DropTornDownFromLists();
    // Free from the leaves up, the last subtree first.
    size_t end = subtree.size();
    for (auto s = starts.rbegin(); s != starts.rend(); ++s) {
        // For subtrees A, A1 and B, B1, B2 the starts are 0 and 2: this frees indexes 4, 3, 2 and
        // then 1, 0. The test compares before it decrements, so the unsigned index can reach 0
        // without wrapping below it.
        for (size_t i = end; i-- > *s;) RemoveObject(subtree[i]);
        end = *s;
    }
}

void Scene::DropTornDownFromLists() {
    // Every component being torn down is still allocated here, so reading its flag is safe.
    for (std::vector<Component*>* list : ComponentLists()) {
        for (auto& e : *list) {
            if (e && e->destroying_ && e->gameObject_->tornDown_) e = nullptr;
        }
    }
    listsDirty_ = true;
}

void Scene::AddToTypeList(Component* c) {
    DD_ASSERT(!c->typeListed_, "a component is filed under its type once");
    // typeid gives the dynamic type, so a component is filed under its most derived class only,
    // not under its bases.
    const std::type_index type(typeid(*c));
    auto [it, added] = typeListOf_.try_emplace(type, static_cast<uint32_t>(typeLists_.size()));
    if (added) typeLists_.push_back(TypeList{type, {}});
    std::vector<Component*>& items = typeLists_[it->second].items;
    c->typeList_ = it->second;
    c->typeSlot_ = static_cast<uint32_t>(items.size());
    c->typeListed_ = true;
    items.push_back(c);
    ++typeLists_[it->second].attached;
}

void Scene::RemoveFromTypeList(Component* c) {
    if (!c->typeListed_) return;
    std::vector<Component*>& items = typeLists_[c->typeList_].items;
    DD_ASSERT(c->typeSlot_ < items.size() && items[c->typeSlot_] == c,
              "the type list is in step with its members");
    // The last member fills the gap, so removal takes constant time but not the order: taking A
    // from A, B, C leaves C, B. When c is itself the last, it is written over itself and popped.
    Component* last = items.back();
    items[c->typeSlot_] = last;
    last->typeSlot_ = c->typeSlot_;
    items.pop_back();
    c->typeListed_ = false;
}

void Scene::FileUnderTag(GameObject* o) {
    RemoveFromTagList(o);
    // The map holds an index, not a pointer, because tagLists_ may move its storage when a new tag
    // is added.
    auto [it, added] = tagListOf_.try_emplace(o->tag_, static_cast<uint32_t>(tagLists_.size()));
    if (added) tagLists_.push_back(TagList{o->tag_, {}});
    std::vector<GameObject*>& items = tagLists_[it->second].items;
    o->tagList_ = it->second;
    o->tagSlot_ = static_cast<uint32_t>(items.size());
    o->tagListed_ = true;
    items.push_back(o);
}

void Scene::RemoveFromTagList(GameObject* o) {
    if (!o->tagListed_) return;
    std::vector<GameObject*>& items = tagLists_[o->tagList_].items;
    DD_ASSERT(o->tagSlot_ < items.size() && items[o->tagSlot_] == o, "the tag list is in step with its members");
    GameObject* last = items.back();
    items[o->tagSlot_] = last;
    last->tagSlot_ = o->tagSlot_;
    items.pop_back();
    o->tagListed_ = false;
}

const Scene::TagList* Scene::TagListOf(std::string_view tag) const {
    const auto it = tagListOf_.find(tag);
    return it == tagListOf_.end() ? nullptr : &tagLists_[it->second];
}

bool Scene::TagListed(const GameObject* o, bool includeInactive) {
    return !o->destroyed_ && (includeInactive || o->activeInHierarchy_);
}

GameObject* Scene::FindWithTag(std::string_view tag, bool includeInactive) const {
    const TagList* list = TagListOf(tag);
    if (!list) return nullptr;
    GameObject* best = nullptr;
    for (GameObject* o : list->items) {
        // Removals shuffle a tag list, so its first entry need not be first in the scene. Among
        // objects at scene indexes 9, 2 and 5, the one at 2 is returned.
        if (TagListed(o, includeInactive) && (!best || o->sceneIndex_ < best->sceneIndex_)) best = o;
    }
    return best;
}

void Scene::FindObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out, bool includeInactive) const {
    FindObjectsWithTags({tag}, out, includeInactive);
}

void Scene::FindObjectsWithTags(std::initializer_list<std::string_view> tags, std::vector<GameObject*>& out,
                                bool includeInactive) const {
    // Results are appended, and only the part from here on is sorted and stripped of duplicates.
    // What the caller already had in out stays as it was.
    const size_t first = out.size();
    for (std::string_view tag : tags) {
        const TagList* list = TagListOf(tag);
        if (!list) continue;
        for (GameObject* o : list->items) {
            if (TagListed(o, includeInactive)) out.push_back(o);
        }
    }
    // One object bears one tag, so the lists never overlap; a tag named twice would.
    std::sort(out.begin() + static_cast<long>(first), out.end(),
              [](const GameObject* a, const GameObject* b) { return a->sceneIndex_ < b->sceneIndex_; });
    out.erase(std::unique(out.begin() + static_cast<long>(first), out.end()), out.end());
}

bool Scene::Listed(const Component* c, bool includeInactive) {
    const GameObject* o = c->gameObject_;
    return !c->destroying_ && !o->destroyed_ && (includeInactive || o->activeInHierarchy());
}

bool Scene::WalksBefore(const Component* a, const Component* b) {
    const size_t ia = a->gameObject_->sceneIndex_, ib = b->gameObject_->sceneIndex_;
    // Objects compare by their place in objects_, and components of one object by sequence_, which
    // follows the order of attaching: 4 comes before 9.
    return ia != ib ? ia < ib : a->sequence_ < b->sequence_;
}

void Scene::RemoveObject(GameObject* o) {
    for (auto& q : destroyQueue_) {
        if (q == o) q = nullptr;
    }
    size_t idx = o->sceneIndex_;
    if (idx >= objects_.size() || objects_[idx].get() != o) return;
    // Moved out but kept alive, since leaving the tag and type lists below still reads the object
    // and its components.
    std::unique_ptr<GameObject> doomed = std::move(objects_[idx]);
    if (idx != objects_.size() - 1) {
        // The last object takes the freed slot and must learn its new index. Removing slot 1 of 5
        // moves the object at 4 to 1, so scene order is not creation order once something has been
        // removed.
        objects_[idx] = std::move(objects_.back());
        objects_[idx]->sceneIndex_ = idx;
    }
    objects_.pop_back();
    ++frees_;
    RemoveFromTagList(doomed.get());
    for (auto& c : doomed->components_) RemoveFromTypeList(c.get());
    doomed->components_.clear();
    doomed.reset();
}

void Scene::EndOfFrame() {
    // Components first, then objects; a destroy may queue more, so loop until quiet.
    while (!destroyComponentQueue_.empty() || !destroyQueue_.empty()) {
        // The queues are swapped out before the walk, since a callback may push to them and move
        // their storage. New entries wait for the next turn of the outer loop.
        std::vector<Component*> comps;
        comps.swap(destroyComponentQueue_);
        for (Component* c : comps) {
            if (c && !c->destroying_) DestroyComponentNow(c);
        }
        std::vector<GameObject*> objs;
        objs.swap(destroyQueue_);
        for (GameObject* o : objs) {
            if (!o) continue;
            // Still in the scene (a parent's destruction may have taken it already)?
            if (o->sceneIndex_ < objects_.size() && objects_[o->sceneIndex_].get() == o) DestroyObjectNow(o);
        }
    }
    if (listsDirty_ && walkDepth_ == 0) {
        Compact(updates_);
        Compact(fixedUpdates_);
        Compact(lateUpdates_);
        listsDirty_ = false;
    }
    if (pendingLoad_ >= 0) {
        int index = pendingLoad_;
        // Reset before loading, so a LoadScene call made by the builder or an Awake is kept for
        // the next EndOfFrame.
        pendingLoad_ = -1;
        LoadSceneNow(index);
    }
}

void Scene::RegisterScene(int index, Builder builder) {
    if (index < 0) return;
    // Registering index 3 in an empty table makes four entries. Slots 0 to 2 hold empty builders,
    // which LoadSceneNow treats as not registered.
    if (builders_.size() <= static_cast<size_t>(index)) builders_.resize(index + 1);
    builders_[index] = std::move(builder);
}

void Scene::LoadScene(int index) {
    // The last request before EndOfFrame wins, and a negative index withdraws an earlier one.
    pendingLoad_ = index;
}

void Scene::LoadSceneNow(int index) {
    // Roots are gathered first because the teardown reorders objects_ as it removes from it.
    std::vector<GameObject*> doomed;
    for (auto& o : objects_) {
        if (!o->transform()->parent() && !o->persistent_) doomed.push_back(o.get());
    }
    DestroyObjectsNow(doomed);
    destroyQueue_.clear();
    destroyComponentQueue_.clear();
    Compact(updates_);
    Compact(fixedUpdates_);
    Compact(lateUpdates_);
    sceneIndex_ = index;
    ++loadCount_;
    if (index >= 0 && static_cast<size_t>(index) < builders_.size() && builders_[index]) {
        // Wrapped in a build so that no Awake runs until the builder has made the whole scene, and
        // one Awake can find objects created after its own.
        BeginBuild();
        builders_[index](*this);
        EndBuild();
    } else {
        std::fprintf(stderr, "scene: no scene is registered with index %d\n", index);
    }
}

void Scene::Quit() {
    // Indexes rather than iterators, because a callback may add objects or components and move the
    // storage. Inactive objects and disabled components are called as well.
    for (size_t i = 0; i < objects_.size(); ++i) {
        GameObject* o = objects_[i].get();
        for (size_t k = 0; k < o->components_.size(); ++k) o->components_[k]->OnApplicationQuit();
    }
}

void Scene::Pause(bool paused) {
    for (size_t i = 0; i < objects_.size(); ++i) {
        GameObject* o = objects_[i].get();
        for (size_t k = 0; k < o->components_.size(); ++k) o->components_[k]->OnApplicationPause(paused);
    }
}

namespace {
// A call may destroy the receiver (even at once): hold it by Ref and stop as soon as it is gone
// or marked. Each component is looked up again after every call, since the list may change.
template <class Fn>
void ForEachLive(GameObject* to, Fn&& fn) {
    if (!to || to->isDestroyed()) return;
    Ref<GameObject> ref(to);
    for (size_t i = 0;; ++i) {
        GameObject* live = ref.Get();
        if (!live || live->isDestroyed() || i >= live->components().size()) return;
        Component* c = live->components()[i].get();
        fn(c);
    }
}
}  // namespace

void Scene::SendTriggerEnter(GameObject* to, Collider* other) {
    ForEachLive(to, [&](Component* c) { c->OnTriggerEnter(other); });
}
void Scene::SendTriggerStay(GameObject* to, Collider* other) {
    ForEachLive(to, [&](Component* c) { c->OnTriggerStay(other); });
}
void Scene::SendTriggerExit(GameObject* to, Collider* other) {
    ForEachLive(to, [&](Component* c) { c->OnTriggerExit(other); });
}
void Scene::SendCollision(GameObject* to, const Collision& col, int phase) {
    ForEachLive(to, [&](Component* c) {
        if (phase == 0)
            c->OnCollisionEnter(col);
        else if (phase == 1)
            c->OnCollisionStay(col);
        else
            c->OnCollisionExit(col);
    });
}

GameObject* Scene::Find(std::string_view name, bool includeInactive) const {
    // Names have no index, so this is a scan of the objects. When several share a name, the one in
    // the lowest slot is returned.
    for (auto& o : objects_) {
        if (o->destroyed_ || (!includeInactive && !o->activeInHierarchy())) continue;
        if (o->name() == name) return o.get();
    }
    return nullptr;
}

}  // namespace engine
