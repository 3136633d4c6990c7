// `ContentErrors`: the problems of one content load, each written
// "<file>: <object path>: <Type.field>: <problem>" (parts that do not apply are left out), in
// the order they were found, so a designer can go straight to the place.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class ContentErrors {
 public:
  void Add(std::string_view file, std::string_view objectPath, std::string_view field,
           std::string_view problem);
  void Append(const std::vector<std::string>& more);

  bool Empty() const { return list_.empty(); }
  size_t Count() const { return list_.size(); }
  const std::vector<std::string>& List() const { return list_; }

 private:
  std::vector<std::string> list_;
};

/// "a Material", "an AnimationClip": a type name with its article, for messages.
std::string WithArticle(std::string_view noun);

}  // namespace Engine
