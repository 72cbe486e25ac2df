/*
 * Stores layer builders by sprite name and runs the matching one on request.
 */
#include "engine/ui/UiShapes.h"

#include <utility>

namespace tf {

void UiShapes::Add(const std::string& name, Builder build) {
    // Calling an empty std::function throws, so one is never stored and Build can call what it
    // finds unchecked.
    if (build)
        builders_[name] = std::move(build);
    else
        builders_.erase(name);
}

bool UiShapes::Has(const std::string& name) const {
    return builders_.count(name) > 0;
}

bool UiShapes::Build(const std::string& name, const ShapeFrame& frame,
                     std::vector<ShapeLayer>& layers) const {
    const auto it = builders_.find(name);
    if (it == builders_.end()) return false;
    it->second(frame, layers);
    return true;
}

}  // namespace tf
