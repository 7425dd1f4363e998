#pragma once
// Scene data as components see it: component types, their editor-set fields and the
// codecs that read them. The loader that parses scene files and builds scenes and
// templates from them lives in SceneLoader.h; this header does not bring the JSON
// library, and codecs read values through FieldValue.
//
// A component type declares its fields once, and that one declaration serves
// loading and defaults (the C++ member initialisers are the defaults):
//
//   class Spinner : public Engine::Component {
//   public:
//       float speed = 90.0f;
//       Engine::Ref<Engine::SceneObject> target;
//       static void DeclareFields(Engine::FieldSet<Spinner>& f) {
//           f.Field("speed", &Spinner::speed).Field("target", &Spinner::target);
//           f.Method("Spin", &Spinner::Spin);   // callable from scene-data event listeners
//       }
//   };
//   registry.Register<Spinner>("Spinner");             // or Register<Derived, Base>(...)
//
// File format (scenes/<Name>.json):
//   { "objects": [ <object>... ], "templates": { "<name>": <object>, ... } }
//   <object> = { "name": "Shell", "active": true, "tag": "Untagged", "layer": "Default" | 0,
//                "position": [x,y,z], "rotation": [x,y,z] (Euler degrees) | {"x","y","z","w"},
//                "scale": [x,y,z],
//                "components": [ { "type": "Spinner", "enabled": true, "speed": 45, ... } ],
//                "children": [ <object>... ] }
//     or an instance: { "template": "<name>" | "<File>#<name>",
//                       ...any of name/active/position/rotation/scale...,
//                       "overrides": { "<path>#<Type>": { "<field>": value, ... },
//                                      "<path>": { "active": false, "position": [...], ... } },
//                       "add": [ { "under": "<path>", "before": "<child name>",
//                                  "objects": [ <object>... ], "components": [ ... ] } ],
//                       "remove": [ "<path>", "<path>#<Type>" ],
//                       "children": [ <object>... ], "components": [ ... ] (added to its root) }
//   A template name is one of the file's "templates", or "File#Name" for a template of
//   scenes/File.json (or else a root object of that file named Name). The paths of an
//   instance's edits are from the template's root ("" is the root, "Panel/Title" a
//   grandchild) and may reach into instances inside it; "#Type" takes the object's first
//   component of that type. Each edit must name an object, component and field that exist.
//   Additions come first (overrides may set fields of what was added), removals last.
//   References are object paths from the scene's roots, "Root/Child"; a component
//   reference takes the first component of the field's type on that object, or
//   "Root/Child#TypeName" for a registered type. Inside a template, paths are first
//   resolved from the template's root (its own name first), then from the instances
//   around it, then from the scene, once every object of the load exists.
//   Event fields hold listeners: [ { "target": "Path#Type", "method": "Spin" } ].
//   Template fields hold a template's name, as an instance does.
// Errors (malformed file, unknown component type or field, wrong value, dangling
// reference, missing file or template, an edit naming nothing, a template that contains
// itself, nesting too deep) are thrown as SceneDataError naming the file and the object path.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneObject.h"
#include "platform/math/Math.h"

namespace Engine {

class Scene;
class SceneLibrary;
class LoadContext;
class TypeRegistry;

struct SceneDataError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One value of scene data (a number, text, list, object...), read-only, as codecs see
// it. It is a view: it stays valid while the document being loaded does. A missing
// member reads as a value that does not exist (and is not null).
class FieldValue {
public:
    enum class Kind : std::uint8_t {
        Missing,
        Null,
        Boolean,
        Integer,
        Number,
        String,
        List,
        Object
    };
    // How the loader's document is read; see SceneLoader.h.
    struct Access {
        Kind (*kind)(const void* node);
        bool (*boolean)(const void* node);
        double (*number)(const void* node);
        std::int64_t (*integer)(const void* node);
        std::string_view (*text)(const void* node);
        std::size_t (*size)(const void* node);
        const void* (*element)(const void* node, std::size_t index);
        const void* (*member)(const void* node, std::string_view key);  // none when absent
        void (*forEachMember)(const void* node, void* context,
                              void (*visit)(void* context, std::string_view key,
                                            const void* value));
        std::string (*dump)(const void* node);
    };

    FieldValue() = default;
    FieldValue(const void* node, const Access* access) : node_(node), access_(access) {}

    Kind kind() const { return node_ ? access_->kind(node_) : Kind::Missing; }
    bool exists() const { return node_ != nullptr; }
    bool isNull() const { return kind() == Kind::Null; }
    bool isBoolean() const { return kind() == Kind::Boolean; }
    bool isNumber() const { return kind() == Kind::Integer || kind() == Kind::Number; }
    bool isInteger() const { return kind() == Kind::Integer; }
    bool isString() const { return kind() == Kind::String; }
    bool isList() const { return kind() == Kind::List; }
    bool isObject() const { return kind() == Kind::Object; }

    // Each is only asked of a value of its kind (checked by the caller).
    bool AsBool() const { return access_->boolean(node_); }
    double AsDouble() const { return access_->number(node_); }
    std::int64_t AsInteger() const { return access_->integer(node_); }
    std::string_view AsText() const { return access_->text(node_); }
    std::string AsString() const { return std::string(AsText()); }

    // Elements of a list, members of an object, 0 for anything else.
    std::size_t size() const { return node_ ? access_->size(node_) : 0; }
    FieldValue operator[](std::size_t index) const {
        return FieldValue(access_->element(node_, index), access_);
    }
    FieldValue Member(std::string_view key) const {
        return isObject() ? FieldValue(access_->member(node_, key), access_) : FieldValue();
    }
    bool Contains(std::string_view key) const { return Member(key).exists(); }
    // visit(std::string_view key, const FieldValue& value) for each member of an object.
    template <class F>
    void ForEachMember(F&& visit) const {
        if (!isObject()) return;
        struct Bound {
            F* f;
            const Access* access;
        } bound{&visit, access_};
        access_->forEachMember(node_, &bound,
                               [](void* context, std::string_view key, const void* value) {
                                   auto* b = static_cast<Bound*>(context);
                                   (*b->f)(key, FieldValue(value, b->access));
                               });
    }

    // The value as scene-file text, cut to a readable length, for error messages.
    std::string Dump() const;

private:
    const void* node_ = nullptr;
    const Access* access_ = nullptr;
};

// A reference to a Transform, stored as a reference to its scene object.
class TransformRef {
public:
    TransformRef() = default;
    TransformRef(Transform* t) : object_(t ? t->sceneObject() : nullptr) {}
    Transform* get() const {
        SceneObject* o = object_.get();
        return o ? &o->transform() : nullptr;
    }
    Transform* operator->() const { return get(); }
    Transform& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator Transform*() const { return get(); }

private:
    Ref<SceneObject> object_;
};

// A layer mask: bit n set for layer n.
struct LayerMask {
    std::uint32_t value = 0;
    bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }
};

struct TemplateData;

// A sub-tree of scene data that code instantiates.
class Template {
public:
    Template() = default;
    explicit Template(std::shared_ptr<const TemplateData> data) : data_(std::move(data)) {}
    bool valid() const { return static_cast<bool>(data_); }
    explicit operator bool() const { return valid(); }
    const std::string& name() const;
    const TemplateData* data() const { return data_.get(); }

private:
    std::shared_ptr<const TemplateData> data_;
};

// Builds the template under parent (or as a root of the active scene) at its own local
// pose; the new components' creation and enable steps run inside the call.
SceneObject* Instantiate(const Template& t, Transform* parent = nullptr);
template <class T>
T* Instantiate(const Template& t, Transform* parent = nullptr) {
    SceneObject* o = Instantiate(t, parent);
    return o ? o->GetComponent<T>() : nullptr;
}

// ---- field codecs -------------------------------------------------------------------

template <class T, class Enable = void>
struct FieldCodec;  // static void Read(const FieldValue&, T&, LoadContext&)

class LoadContext {
public:
    LoadContext(TypeRegistry& types, std::string file) : types_(types), file_(std::move(file)) {}
    TypeRegistry& types() { return types_; }
    const std::string& file() const { return file_; }
    std::string objectPath() const;
    [[noreturn]] void Fail(const std::string& what) const;

    // Resolution of references, run after every object of the load exists.
    void Defer(std::function<void(LoadContext&)> fixup);
    SceneObject* ResolveObject(std::string_view path) const;  // none for an empty path
    Component* ResolveComponent(std::string_view path,
                                const std::function<Component*(SceneObject&)>& pick,
                                std::string_view typeName) const;
    Template FindTemplate(std::string_view name) const;

    // Loader internals.
    struct Scope {
        Scene* scene = nullptr;
        // The instances a path is resolved in before the scene, innermost first: each one's
        // root with its template's name (a path inside may start with either name).
        std::vector<std::pair<SceneObject*, std::string>> roots;
        SceneLibrary* library = nullptr;  // the files of the load
        std::string file;                 // the file whose templates plain names name
    };
    Scope scope;
    std::vector<std::string> pathStack;
    std::string field;  // "Type.field" being read, for error messages
    struct Fixup {
        std::vector<std::string> path;
        std::string field;
        std::function<void(LoadContext&)> run;
        Scope scope;       // set when a template's fixups are handed to the load around it
        std::string file;  // as errors name it, with scope
    };
    // Hands the fixups to the load around this one, to run once every object exists.
    void HandFixupsTo(LoadContext& outer);
    std::vector<Fixup> fixups;
    void RunFixups();

private:
    TypeRegistry& types_;
    std::string file_;
};

struct FieldDecl {
    std::string name;
    std::function<void(void* owner, const FieldValue&, LoadContext&)> read;
};

struct MethodDecl {
    std::type_index argType = typeid(void);  // void for a method without argument
    std::function<void(Component&, const void* arg)> call;
};

template <class C>
class FieldSet {
public:
    FieldSet(std::vector<FieldDecl>& fields,
             std::map<std::string, MethodDecl, std::less<>>* methods)
        : fields_(fields), methods_(methods) {}

    template <class F>
    FieldSet& Field(std::string name, F C::*member) {
        fields_.push_back(
            {std::move(name), [member](void* owner, const FieldValue& j, LoadContext& ctx) {
                 FieldCodec<F>::Read(j, Self(owner)->*member, ctx);
             }});
        return *this;
    }
    template <class F>
    FieldSet& operator()(std::string name, F C::*member) {
        return Field(std::move(name), member);
    }

    FieldSet& Method(std::string name, void (C::*m)()) {
        if (methods_)
            (*methods_)[std::move(name)] = {
                typeid(void), [m](Component& c, const void*) { (static_cast<C&>(c).*m)(); }};
        return *this;
    }
    template <class A>
    FieldSet& Method(std::string name, void (C::*m)(A)) {
        using Arg = std::remove_cvref_t<A>;
        if (methods_)
            (*methods_)[std::move(name)] = {
                typeid(Arg), [m](Component& c, const void* arg) {
                    (static_cast<C&>(c).*m)(*static_cast<const Arg*>(arg));
                }};
        return *this;
    }

    static C* Self(void* owner) {
        if constexpr (std::is_base_of_v<Component, C>) {
            return static_cast<C*>(static_cast<Component*>(owner));
        } else {
            return static_cast<C*>(owner);
        }
    }

private:
    std::vector<FieldDecl>& fields_;
    std::map<std::string, MethodDecl, std::less<>>* methods_;
};

template <class C>
concept DeclaresFields = requires(FieldSet<C>& f) {
    C::DeclareFields(f);
};

// Reads a JSON object into any struct that declares its fields.
void ReadDeclaredFields(const std::vector<FieldDecl>& fields, void* owner, const FieldValue& j,
                        LoadContext& ctx, std::string_view typeName,
                        std::initializer_list<std::string_view> reserved = {});

template <class T>
const std::vector<FieldDecl>& StructFields() {
    static const std::vector<FieldDecl> fields = [] {
        std::vector<FieldDecl> f;
        FieldSet<T> set(f, nullptr);
        T::DeclareFields(set);
        return f;
    }();
    return fields;
}

template <class T>
requires(std::is_arithmetic_v<T>) struct FieldCodec<T> {
    static void Read(const FieldValue& j, T& out, LoadContext& ctx) {
        if constexpr (std::is_same_v<T, bool>) {
            if (!j.isBoolean()) ctx.Fail("expected true or false, got " + j.Dump());
            out = j.AsBool();
        } else {
            if (!j.isNumber()) ctx.Fail("expected a number, got " + j.Dump());
            if constexpr (std::is_integral_v<T>) {
                if (!j.isInteger()) ctx.Fail("expected a whole number, got " + j.Dump());
                out = static_cast<T>(j.AsInteger());
            } else {
                out = static_cast<T>(j.AsDouble());
            }
        }
    }
};

template <class E>
requires(std::is_enum_v<E>) struct FieldCodec<E> {
    static void Read(const FieldValue& j, E& out, LoadContext& ctx) {
        if (!j.isInteger()) ctx.Fail("expected an enumeration value, got " + j.Dump());
        out = static_cast<E>(static_cast<std::underlying_type_t<E>>(j.AsInteger()));
    }
};

template <>
struct FieldCodec<std::string> {
    static void Read(const FieldValue& j, std::string& out, LoadContext& ctx);
};
template <>
struct FieldCodec<Vector2> {
    static void Read(const FieldValue& j, Vector2& out, LoadContext& ctx);
};
template <>
struct FieldCodec<Vector3> {
    static void Read(const FieldValue& j, Vector3& out, LoadContext& ctx);
};
template <>
struct FieldCodec<Vector4> {
    static void Read(const FieldValue& j, Vector4& out, LoadContext& ctx);
};
template <>
struct FieldCodec<Quaternion> {
    static void Read(const FieldValue& j, Quaternion& out, LoadContext& ctx);
};
template <>
struct FieldCodec<Color> {
    static void Read(const FieldValue& j, Color& out, LoadContext& ctx);
};
template <>
struct FieldCodec<LayerMask> {
    static void Read(const FieldValue& j, LayerMask& out, LoadContext& ctx);
};
template <>
struct FieldCodec<Template> {
    static void Read(const FieldValue& j, Template& out, LoadContext& ctx);
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static void Read(const FieldValue& j, std::vector<T>& out, LoadContext& ctx) {
        if (!j.isList()) ctx.Fail("expected a list, got " + j.Dump());
        out.clear();
        out.resize(j.size());  // sized first: deferred references point into stable storage
        for (std::size_t i = 0; i < j.size(); ++i) FieldCodec<T>::Read(j[i], out[i], ctx);
    }
};

template <class T>
struct FieldCodec<Ref<T>> {
    static void Read(const FieldValue& j, Ref<T>& out, LoadContext& ctx) {
        if (j.isNull()) {
            out.Reset();
            return;
        }
        if (!j.isString()) ctx.Fail("expected an object path, got " + j.Dump());
        std::string path = j.AsString();
        Ref<T>* target = &out;
        ctx.Defer([target, path](LoadContext& c) {
            if constexpr (std::is_same_v<T, SceneObject>) {
                SceneObject* o = c.ResolveObject(path);
                if (!o) c.Fail("no object at '" + path + "'");
                target->Reset(o);
            } else {
                Component* comp = c.ResolveComponent(
                    path, [](SceneObject& o) -> Component* { return o.GetComponent<T>(); },
                    typeid(T).name());
                T* typed = dynamic_cast<T*>(comp);
                if (!typed) c.Fail("the component at '" + path + "' has another type");
                target->Reset(typed);
            }
        });
    }
};

template <>
struct FieldCodec<TransformRef> {
    static void Read(const FieldValue& j, TransformRef& out, LoadContext& ctx);
};

template <class T>
requires DeclaresFields<T> &&(!std::is_base_of_v<Component, T>)struct FieldCodec<T> {
    static void Read(const FieldValue& j, T& out, LoadContext& ctx) {
        if (!j.isObject()) ctx.Fail("expected an object, got " + j.Dump());
        ReadDeclaredFields(StructFields<T>(), &out, j, ctx, typeid(T).name());
    }
};

// Looks up a registered method for a scene-data listener; fails the load when it is
// missing or takes another argument type.
const MethodDecl& FindListenerMethod(LoadContext& ctx, Component& target, std::string_view method,
                                     std::type_index argType, bool orNoArgument = false);

// Reads the listener list of an event field; `add` attaches one resolved listener.
void ReadListeners(
    const FieldValue& j, LoadContext& ctx,
    std::function<void(LoadContext&, Component& target, const std::string& method)> add);

template <>
struct FieldCodec<Event<>> {
    static void Read(const FieldValue& j, Event<>& out, LoadContext& ctx) {
        Event<>* event = &out;
        ReadListeners(j, ctx,
                      [event](LoadContext& c, Component& target, const std::string& method) {
                          auto call = FindListenerMethod(c, target, method, typeid(void)).call;
                          event->AddPersistentListener(&target, method,
                                                       [call](Component& t) { call(t, nullptr); });
                      });
    }
};

// A one-argument event takes methods with that argument or with none.
template <class A>
struct FieldCodec<Event<A>> {
    static void Read(const FieldValue& j, Event<A>& out, LoadContext& ctx) {
        Event<A>* event = &out;
        ReadListeners(
            j, ctx, [event](LoadContext& c, Component& target, const std::string& method) {
                const MethodDecl& m = FindListenerMethod(c, target, method, typeid(A), true);
                auto call = m.call;
                bool takesArg = m.argType != typeid(void);
                event->AddPersistentListener(&target, method,
                                             [call, takesArg](Component& t, const A& a) {
                                                 call(t, takesArg ? &a : nullptr);
                                             });
            });
    }
};

// ---- component types ----------------------------------------------------------------

struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::shared_ptr<Component>()> make;  // empty for abstract types
    std::vector<FieldDecl> fields;                     // base fields first
    std::map<std::string, MethodDecl, std::less<>> methods;
    int executionOrder = 0;
    std::uint8_t frameSteps = 0;  // Component::FrameStepsOf the type
    const ComponentType* base = nullptr;
};

class TypeRegistry {
public:
    // Registers T (with the fields and methods of a registered Base first).
    // The execution order sorts creation, first-frame and per-frame steps: lower first.
    template <class T, class Base = void>
    ComponentType& Register(std::string name, int executionOrder = 0) {
        static_assert(std::is_base_of_v<Component, T>);
        ComponentType t;
        t.name = std::move(name);
        t.type = typeid(T);
        t.executionOrder = executionOrder;
        t.frameSteps = Component::FrameStepsOf<T>();
        if constexpr (!std::is_void_v<Base>) {
            static_assert(std::is_base_of_v<Base, T>);
            const ComponentType* b = Find(typeid(Base));
            if (!b) throw std::logic_error("register the base type before " + t.name);
            t.fields = b->fields;
            t.methods = b->methods;
            t.base = b;
            if (executionOrder == 0) t.executionOrder = b->executionOrder;
        }
        if constexpr (DeclaresFields<T>) {
            FieldSet<T> set(t.fields, &t.methods);
            T::DeclareFields(set);
        }
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
            t.make = [] { return std::shared_ptr<Component>(new T()); };
        }
        return Add(std::move(t));
    }

    const ComponentType* Find(std::string_view name) const;
    const ComponentType* Find(std::type_index type) const;
    void SetExecutionOrder(std::string_view name, int order);

private:
    ComponentType& Add(ComponentType t);
    std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> byName_;
    std::map<std::type_index, ComponentType*> byType_;
};

}  // namespace Engine
