#pragma once
// Position, scale and z rotation relative to the parent, plus the ordered children.
// World values are derived on demand; the tree is shallow, so this stays cheap.

#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Transform final : public Component {
public:
    Vector3 localPosition;
    Vector3 localScale = Vector3::one();
    float localRotation = 0;  // degrees about z, counter-clockwise

    Transform* parent() const { return m_parent; }
    // Keeps the world position by default, as editors do when re-parenting.
    void SetParent(Transform* newParent, bool worldPositionStays = true);

    int childCount() const { return int(m_children.size()); }
    Transform* GetChild(int index) const { return m_children.at(size_t(index)); }
    const std::vector<Transform*>& children() const { return m_children; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // A child by name or by a path of names ("Booster/Single Booster"), active or not.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* other) const;

    Vector3 position() const;  // world
    void SetPosition(Vector3 world);
    float rotation() const;  // world z rotation in degrees
    void SetRotation(float worldDegrees);
    Vector3 lossyScale() const;

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    // The last step of InverseTransformPoint: a point given in the parent's space, in this one's.
    Vector3 FromParentSpace(Vector3 inParent) const;

private:
    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;
    friend class GameObject;
};

}  // namespace engine
