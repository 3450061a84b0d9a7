// Builders for physics tests (grounds, boxes, balls, trigger zones) and a behaviour that
// writes down every contact message it hears.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Core.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "support/SceneFixture.h"

// One line per message, "TriggerEnter Ball"; collisions are also kept whole.
class ContactLog : public engine::Behaviour {
public:
    void OnTriggerEnter(engine::Collider& other) override { Note("TriggerEnter", other); }
    void OnTriggerStay(engine::Collider& other) override { Note("TriggerStay", other); }
    void OnTriggerExit(engine::Collider& other) override { Note("TriggerExit", other); }
    void OnCollisionEnter(engine::Collision& c) override { Keep("CollisionEnter", c); }
    void OnCollisionStay(engine::Collision& c) override { Keep("CollisionStay", c); }
    void OnCollisionExit(engine::Collision& c) override { Keep("CollisionExit", c); }

    // Compares whole lines, so "TriggerEnter Ball" counts neither "TriggerStay Ball" nor
    // "TriggerEnter Ball2".
    int Count(std::string_view line) const {
        int n = 0;
        for (const std::string& l : lines) n += l == line ? 1 : 0;
        return n;
    }
    // Gives the first match, so two results can be compared to check which message came first.
    // Rule out -1 beforehand, since it sorts ahead of every real index.
    int IndexOf(std::string_view line) const {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i] == line) return static_cast<int>(i);
        }
        return -1;
    }

    // Note() grows this list and otherRootIsPlayer together, so one index serves both. The
    // collisions and kinds lists grow only in Keep(): after a trigger message and then a
    // collision, that collision is lines[1] but collisions[0].
    std::vector<std::string> lines;
    std::vector<engine::Collision> collisions;
    std::vector<std::string> kinds;  // the phase of each kept collision
    std::vector<bool> otherRootIsPlayer;

private:
    void Note(const char* what, engine::Collider& other) {
        lines.push_back(std::string(what) + " " + other.name());
        // The tag is read from the topmost parent, so a collider on an untagged child of a
        // "Player" object still counts, and the answer is the one at the time of the message.
        otherRootIsPlayer.push_back(other.transform()->root()->CompareTag("Player"));
    }
    void Keep(const char* what, engine::Collision& c) {
        Note(what, *c.collider);
        collisions.push_back(c);
        kinds.emplace_back(what);
    }
};

class PhysicsFixture : public SceneFixture {
protected:
    // None adds no Rigidbody: the collider stands alone as static or, under a parent that has a
    // body, belongs to that body.
    enum class Body { None, Dynamic, Kinematic };

    // A 100 m square static ground whose top face is at y = 0.
    engine::Ref<engine::GameObject> MakeGround() {
        auto ground = MakeObject("Ground");
        auto box = ground->AddComponent<engine::BoxCollider>();
        // With a height of 1, a centre at -0.5 spans y from -1 to 0, so the object itself can stay
        // at the origin.
        box->SetCenter({0.0f, -0.5f, 0.0f});
        box->SetSize({100.0f, 1.0f, 100.0f});
        return ground;
    }

    engine::Ref<engine::GameObject> MakeBox(const std::string& name,
                                            const engine::Vector3& position,
                                            const engine::Vector3& size, Body body = Body::None,
                                            engine::Transform* parent = nullptr) {
        auto go = MakeObject(name, parent);
        // This is a world position even under a parent: a child given y = 1 below a parent at y =
        // 1 ends level with it, not at 2.
        go->transform()->SetPosition(position);
        go->AddComponent<engine::BoxCollider>()->SetSize(size);
        AddBody(*go, body);
        return go;
    }

    // Unlike MakeBox, the default here is a dynamic body, so a ball falls unless told otherwise.
    engine::Ref<engine::GameObject> MakeBall(const std::string& name,
                                             const engine::Vector3& position, float radius,
                                             Body body = Body::Dynamic) {
        auto go = MakeObject(name);
        go->transform()->SetPosition(position);
        go->AddComponent<engine::SphereCollider>()->SetRadius(radius);
        AddBody(*go, body);
        return go;
    }

    // A static trigger box that logs what it hears.
    engine::Ref<engine::GameObject> MakeZone(const std::string& name,
                                             const engine::Vector3& position,
                                             const engine::Vector3& size) {
        auto go = MakeBox(name, position, size);
        go->GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
        go->AddComponent<ContactLog>();
        return go;
    }

    static void AddBody(engine::GameObject& go, Body body) {
        if (body == Body::None) return;
        auto rb = go.AddComponent<engine::Rigidbody>();
        rb->SetIsKinematic(body == Body::Kinematic);
    }

    // Callers use the result directly, so pass only objects built with a body other than None.
    static engine::Ref<engine::Rigidbody> BodyOf(const engine::Ref<engine::GameObject>& go) {
        return go->GetComponent<engine::Rigidbody>();
    }

    // Runs exactly `count` fixed steps (frames of one fixed step each).
    void FixedSteps(int count) {
        // Each pass is a whole frame, so Update runs between fixed steps too. A count of zero or
        // less does nothing.
        for (int i = 0; i < count; ++i) engine->Step(engine::Time::fixedDeltaTime());
    }
};
