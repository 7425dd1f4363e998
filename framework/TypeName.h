#pragma once
// Readable name of a C++ type for log texts, such as "Shop::Inventory".
#include <string>
#include <typeinfo>

namespace FrameworkDetail {

// The demangled name of a type_info (the raw name where demangling is not available).
std::string ReadableTypeName(const std::type_info& type);

template <class T>
const std::string& TypeName() {
    static const std::string name = ReadableTypeName(typeid(T));
    return name;
}

}  // namespace FrameworkDetail
