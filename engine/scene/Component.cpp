/*
 * Forwards a component's requests to its object and scene, reached through gameObject_, which must
 * be set first.
 */
#include "engine/scene/Component.h"

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace tf {

Transform& Component::transform() const {
    return gameObject_->transform();
}
Scene& Component::scene() const {
    return gameObject_->scene();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Runs after enabled_ changes, so the scene sees the new value.
    scene().SyncComponent(*this, gameObject_->activeInHierarchy());
}

void Component::StartRoutine(Routine routine) {
    // The component's own switch is not checked: a disabled one on an active object may still
    // start routines.
    if (destroyed_ || !gameObject_->activeInHierarchy()) {
        Log::Error("A routine could not be started because '" + gameObject_->name() + "' is inactive");
        return;
    }
    scene().routines().Start(this, std::move(routine));
}

void Component::StopAllRoutines() {
    scene().routines().StopAll(this);
}

}  // namespace tf
