#pragma once
// Templates: factories registered under the game's resource paths ("Prefabs/Cookies/blue").
// The path is the contract between code and content. Instantiate names the copy
// "<object name>(Clone)", wakes its components once the whole tree exists, and remembers the
// path so the copy can itself be copied.

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class GameObject;
class Transform;

class Templates {
public:
    // The factory builds the object (named as the template's object) under `parent`.
    using Factory = std::function<GameObject*(Transform* parent)>;

    static void Register(const std::string& path, Factory factory);
    static bool Has(std::string_view path);
    // The shared copy of a registered template's path (none when nothing is registered there):
    // what every object made from it returns as templatePath(), so code that looks through
    // many objects for copies of one template compares addresses, not strings.
    static const std::string* Key(std::string_view path);
    static void Clear();

    // None (and a log line) when no template is registered under the path.
    static GameObject* Instantiate(std::string_view path, Transform* parent = nullptr);
};

}  // namespace engine
