/*
 * Hands out contact points as copies, turning the normal round for the second collider of a pair,
 * since both sides read the same stored points.
 */
#include "engine/physics/Collision.hpp"

#include <cassert>

namespace engine {

ContactPoint Collision::Contact(int index) const {
    assert(index >= 0 && index < contactCount_);
    ContactPoint p = contacts_[index];
    if (flipped_) p.normal = -p.normal;
    return p;
}

std::vector<ContactPoint> Collision::Contacts() const {
    std::vector<ContactPoint> points;
    points.reserve(static_cast<size_t>(contactCount_));
    for (int i = 0; i < contactCount_; ++i) points.push_back(Contact(i));
    return points;
}

}  // namespace engine
