#pragma once
/// A small XML reader with the calls the particle lists use, in our own code, for builds that
/// have no XML library (the browser build). Like the library the desktop uses with its
/// default options, it keeps elements and their text (CDATA included, text of white space
/// alone dropped), decodes character references and the five named ones, turns CR LF into
/// LF, and skips comments, processing instructions, the declaration and the DOCTYPE.
#include <cstddef>
#include <deque>
#include <string>

namespace engine::compat {

enum xml_node_type { node_null, node_document, node_element, node_pcdata, node_cdata };
constexpr unsigned parse_default = 0;

struct XmlNodeData {
  xml_node_type type = node_null;
  std::string name, value;
  XmlNodeData* firstChild = nullptr;
  XmlNodeData* lastChild = nullptr;
  XmlNodeData* next = nullptr;
};

/// A handle on a node; an empty handle answers every question with an empty answer.
class xml_node {
 public:
  xml_node() = default;
  explicit xml_node(XmlNodeData* d) : d_(d) {}
  explicit operator bool() const { return d_ != nullptr; }
  bool operator!() const { return d_ == nullptr; }
  xml_node_type type() const { return d_ ? d_->type : node_null; }
  const char* name() const { return d_ ? d_->name.c_str() : ""; }
  const char* value() const { return d_ ? d_->value.c_str() : ""; }
  xml_node first_child() const { return xml_node(d_ ? d_->firstChild : nullptr); }
  xml_node next_sibling() const { return xml_node(d_ ? d_->next : nullptr); }
  /// The text of the first text or CDATA child.
  const char* child_value() const;

 protected:
  XmlNodeData* d_ = nullptr;
};

struct xml_parse_result {
  bool ok = false;
  std::ptrdiff_t offset = 0;  ///< where reading stopped, in bytes
  const char* why = "no document";
  explicit operator bool() const { return ok; }
  const char* description() const { return ok ? "No error" : why; }
};

class xml_document : public xml_node {
 public:
  xml_document() : xml_node(&root_) { root_.type = node_document; }
  xml_document(const xml_document&) = delete;
  xml_document& operator=(const xml_document&) = delete;
  xml_parse_result load_buffer(const void* data, std::size_t size,
                               unsigned options = parse_default);
  xml_node document_element() const;

 private:
  XmlNodeData* add(XmlNodeData* parent, xml_node_type type);
  XmlNodeData root_;
  std::deque<XmlNodeData> nodes_;
};

}  // namespace engine::compat
