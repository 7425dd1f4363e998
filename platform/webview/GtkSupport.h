#pragma once
// Small helpers for the GTK C API, shared by the GTK back ends (web view, window):
// its widget casts and signal connections are macros and function-pointer casts that
// our warning flags reject in their usual spelling.
#include <gtk/gtk.h>

namespace Engine::Gtk {

template <class T>
GtkWidget* AsWidget(T* object) {
    return reinterpret_cast<GtkWidget*>(object);
}

inline GtkWindow* AsWindow(GtkWidget* widget) {
    return reinterpret_cast<GtkWindow*>(widget);
}

// Connects a plain function (any signature the signal calls with) to a signal.
template <class Fn>
void Connect(gpointer instance, const char* signal, Fn* handler, gpointer data) {
    g_signal_connect_data(instance, signal, reinterpret_cast<GCallback>(handler), data, nullptr,
                          static_cast<GConnectFlags>(0));
}

}  // namespace Engine::Gtk
