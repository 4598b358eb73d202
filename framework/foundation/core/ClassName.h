// Class names of framework objects, as the logs and registries use them.
//
// The simple name is the C++ class name taken from the run-time type,
// without namespaces: an `Ostrel::TableModule` is "TableModule". Actors key
// their components and module managers their modules by it, and start-up
// nodes print it.
#pragma once

#include <string>
#include <typeinfo>

namespace Ostrel {

// The one demangler of the framework: a compiler symbol or type name in
// C++ spelling ("N6Ostrel5TimerE" -> "Ostrel::Timer"); the text itself when
// it is no mangled name.
std::string DemangledName(const char* mangled);
// "Ns::Inner::Name<Arg>", namespaces included.
std::string FullClassName(const std::type_info& type);
// "Ns::Inner::Name<Arg>" -> "Name<Arg>" (namespaces of the class itself only).
std::string SimpleClassName(const std::type_info& type);

template <typename T>
std::string SimpleClassName() {
    return SimpleClassName(typeid(T));
}

// The simple name of an object's dynamic class.
template <typename T>
std::string SimpleClassNameOf(const T& object) {
    return SimpleClassName(typeid(object));
}

} // namespace Ostrel
