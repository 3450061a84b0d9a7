// What a collision callback is told: the other collider, its body and object, how fast the two
// met and where they touch.
#pragma once

#include <array>

#include "platform/core/Math.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
    Vector3 point;            // world space, midway between the two surfaces
    Vector3 normal;           // unit, pointing from the other collider towards this one
    float separation = 0.0f;  // negative while the two interpenetrate
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// Passed to OnCollisionEnter/Stay/Exit. Every pointer is valid during the callback; the
// objects may be destroyed afterwards (test them through handles if kept).
struct Collision {
    // The maximum number of contact points between two bodies.
    static constexpr int kMaxContacts = 4;

    Collider* collider = nullptr;      // the other collider
    Rigidbody* rigidbody = nullptr;    // its rigid body, or null if static
    GameObject* gameObject = nullptr;  // the other collider's object
    // The other rigid body's transform if there is one, else the other collider's.
    Transform* transform = nullptr;
    // The other's velocity minus this one's as the step that found the contact began: for an
    // enter, the speed at which the two met.
    Vector3 relativeVelocity;
    // contacts[0] is the first contact point; an exit carries none.
    std::array<ContactPoint, kMaxContacts> contacts{};
    int contactCount = 0;

    const ContactPoint& GetContact(int index) const {
        return contacts.at(static_cast<std::size_t>(index));
    }
};

}  // namespace engine
