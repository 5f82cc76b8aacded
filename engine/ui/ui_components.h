#pragma once
// Start-up registration of the UI component types for content files
// (RectTransform, Canvas, Image, Text, Button) and their bound methods.
namespace engine {

void RegisterUiComponents();

}  // namespace engine
