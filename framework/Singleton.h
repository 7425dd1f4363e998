#pragma once
// A plain (non-component) class with one shared instance, made with T's default
// constructor the first time Instance() is asked for. Derive as
// `class Settings : public Singleton<Settings>`; T needs a public default constructor.
template <class T>
class Singleton {
public:
    static T& Instance() {
        static T m_Instance;
        return m_Instance;
    }

protected:
    Singleton() = default;
    ~Singleton() = default;
};
