#pragma once
// Registers the user-interface component types (Canvas, CanvasScaler, CanvasGroup,
// RectTransform, Graphic, Image, Text) with their scene-data fields.
namespace Engine {

class TypeRegistry;

void RegisterUiTypes(TypeRegistry& registry);

}  // namespace Engine
