#include "foundation/scene/ObjectExt.h"

std::string ObjectExt::ToStringFull(const std::vector<Tessolt::Value>* data) {
  if (!data) return "null";
  std::string text;
  for (std::size_t i = 0; i < data->size(); ++i) {
    if (i > 0) text += ", ";
    text += Tessolt::ValueText((*data)[i]);
  }
  return text;
}
