#pragma once
// Registers the overlay panels and their parts with their scene-data fields.
namespace Engine {
class TypeRegistry;
}

void RegisterUiPanelTypes(Engine::TypeRegistry& registry);
