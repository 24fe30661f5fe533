#include "engine/navigation/NavMeshPath.hpp"

namespace engine {

float NavMeshPath::Length() const {
    float length = 0;
    for (size_t i = 1; i < corners_.size(); ++i) length += Vector3::Distance(corners_[i - 1], corners_[i]);
    return length;
}

void NavMeshPath::Clear() {
    corners_.clear();
    status_ = NavMeshPathStatus::Invalid;
}

}  // namespace engine
