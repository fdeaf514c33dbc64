/*
 * Parses a buffer in one forward pass into a tree of linked nodes. load_buffer moves a single
 * cursor, picks a branch by what follows each '<', and keeps the elements not yet closed on a
 * stack whose bottom is the document's root. New nodes come from add, which hangs them under the
 * top of the stack, and text goes through decode first. The handles given out point straight into
 * the document's own storage, so they are good only while the document lives and until its next
 * load.
 */
#include "engine/compat/xml_reader.h"

#include <cstring>
#include <vector>

namespace engine::compat {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
// Names are bounded by what may not appear in them, so bytes above 0x7F pass and UTF-8 names work.
// Stopping at '/' lets <a/> give the name a.
bool isNameChar(char c) {
  return !isSpace(c) && c != '<' && c != '>' && c != '/' && c != '=' && c != '"' && c != '\'' &&
         c != '&' && c != '\0';
}

// Picks the shortest form that holds the code point. U+20AC takes the three-byte branch and
// becomes E2 82 AC.
void appendUtf8(std::string& out, unsigned long cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Decodes references in text; one that is not understood stays as it was written.
std::string decode(const char* b, const char* e) {
  std::string out;
  // Enough for the whole result, since a reference is longer than the bytes it turns into.
  out.reserve(static_cast<std::size_t>(e - b));
  static const struct {
    const char* name;
    char c;
  } kNamed[] = {{"lt;", '<'}, {"gt;", '>'}, {"amp;", '&'}, {"apos;", '\''}, {"quot;", '"'}};
  // Output is not scanned again, so &amp;lt; gives the text &lt; and not '<'.
  for (const char* p = b; p < e; ++p) {
    if (*p == '\r') {
      out += '\n';
      if (p + 1 < e && p[1] == '\n') ++p;
      continue;
    }
    if (*p != '&') {
      out += *p;
      continue;
    }
    bool done = false;
    for (auto& n : kNamed) {
      std::size_t len = std::strlen(n.name);
      if (static_cast<std::size_t>(e - p - 1) >= len && std::memcmp(p + 1, n.name, len) == 0) {
        out += n.c;
        // Leaves p on the semicolon; the loop's own step then moves past it.
        p += len;
        done = true;
        break;
      }
    }
    if (!done && p + 2 < e && p[1] == '#') {
      const char* q = p + 2;
      bool hex = *q == 'x';
      if (hex) ++q;
      unsigned long cp = 0;
      const char* digits = q;
      // Eight digits at most keep cp within 32 bits even in hexadecimal. A longer number stops
      // short of its semicolon, fails the test below and stays as written.
      while (q < e && q - digits < 8 &&
             ((*q >= '0' && *q <= '9') ||
              (hex && ((*q >= 'a' && *q <= 'f') || (*q >= 'A' && *q <= 'F'))))) {
        // Setting bit 0x20 folds capitals to small letters, so both 'B' and 'b' give 11.
        int d = *q <= '9' ? *q - '0' : (*q | 0x20) - 'a' + 10;
        cp = cp * (hex ? 16 : 10) + static_cast<unsigned long>(d);
        ++q;
      }
      if (q > digits && q < e && *q == ';' && cp <= 0x10FFFF) {
        appendUtf8(out, cp);
        p = q;
        done = true;
      }
    }
    if (!done) out += '&';
  }
  return out;
}

}  // namespace

// Looks at direct children only, not at text deeper down. The pointer belongs to the node and does
// not outlive it.
const char* xml_node::child_value() const {
  if (!d_) return "";
  for (XmlNodeData* c = d_->firstChild; c; c = c->next)
    if (c->type == node_pcdata || c->type == node_cdata) return c->value.c_str();
  return "";
}

XmlNodeData* xml_document::add(XmlNodeData* parent, xml_node_type type) {
  // Nodes link to one another by raw pointer, which works because a deque does not move its
  // elements when it grows at the end; a vector would.
  nodes_.emplace_back();
  XmlNodeData* n = &nodes_.back();
  n->type = type;
  if (parent->lastChild)
    parent->lastChild->next = n;
  else
    parent->firstChild = n;
  parent->lastChild = n;
  return n;
}

xml_node xml_document::document_element() const {
  for (XmlNodeData* c = root_.firstChild; c; c = c->next)
    if (c->type == node_element) return xml_node(c);
  return xml_node();
}

// Drops the earlier tree first, so old handles to its nodes must not be used afterwards. Null data
// counts as an empty buffer and ends as a missing document element. The options are ignored. After
// a failure the nodes read so far stay in the tree.
xml_parse_result xml_document::load_buffer(const void* data, std::size_t size, unsigned) {
  nodes_.clear();
  root_.firstChild = root_.lastChild = nullptr;
  const char* const begin = static_cast<const char*>(data);
  const char* const end = begin + (data ? size : 0);
  const char* p = begin;
  xml_parse_result r;
  auto fail = [&](const char* why) {
    r.ok = false;
    r.why = why;
    // Reports wherever p stands, so p has to be at the trouble spot when fail is called. After a
    // failed skipPast that is the end of the buffer.
    r.offset = p - begin;
    return r;
  };
  auto startsWith = [&](const char* s) {
    std::size_t n = std::strlen(s);
    return static_cast<std::size_t>(end - p) >= n && std::memcmp(p, s, n) == 0;
  };
  auto skipPast = [&](const char* s) {
    std::size_t n = std::strlen(s);
    for (; static_cast<std::size_t>(end - p) >= n; ++p)
      if (std::memcmp(p, s, n) == 0) {
        p += n;
        return true;
      }
    p = end;
    return false;
  };
  if (startsWith("\xEF\xBB\xBF")) p += 3;
  // The root stays at the bottom throughout, so a size of 1 means that no element is open.
  std::vector<XmlNodeData*> open{&root_};
  while (p < end) {
    if (*p != '<') {
      const char* t = p;
      while (p < end && *p != '<') ++p;
      bool blank = true;
      for (const char* q = t; q < p; ++q) blank = blank && isSpace(*q);
      // Text outside the root element is dropped, as the library does.
      if (!blank && open.size() > 1) add(open.back(), node_pcdata)->value = decode(t, p);
      continue;
    }
    if (startsWith("<!--")) {
      if (!skipPast("-->")) return fail("Error parsing comment");
    } else if (startsWith("<![CDATA[")) {
      if (open.size() == 1) return fail("CDATA outside the root element");
      p += 9;
      const char* t = p;
      if (!skipPast("]]>")) return fail("Error parsing CDATA section");
      add(open.back(), node_cdata)->value = decode(t, p - 3);
    } else if (startsWith("<?")) {
      if (!skipPast("?>")) return fail("Error parsing document declaration/processing instruction");
    } else if (startsWith("<!")) {
      // A DOCTYPE, with an internal subset in brackets.
      int depth = 0;
      // Declarations inside the brackets have their own '>', which must not end the DOCTYPE: in
      // <!DOCTYPE a [<!ELEMENT a ANY>]> the first one is passed at depth 1 and the last one ends
      // it.
      for (p += 2; p < end; ++p) {
        if (*p == '[') ++depth;
        if (*p == ']') --depth;
        if (*p == '>' && depth <= 0) break;
      }
      if (p == end) return fail("Error parsing document type declaration");
      ++p;
    } else if (startsWith("</")) {
      p += 2;
      const char* n = p;
      while (p < end && isNameChar(*p)) ++p;
      // The size is tested first, because the root has no tag that an end tag could close.
      if (open.size() == 1 || std::string(n, p) != open.back()->name)
        return fail("Start-end tags mismatch");
      while (p < end && isSpace(*p)) ++p;
      if (p == end || *p != '>') return fail("Error parsing end element tag");
      ++p;
      open.pop_back();
    } else {
      ++p;
      const char* n = p;
      while (p < end && isNameChar(*p)) ++p;
      if (p == n) return fail("Error parsing start element tag");
      XmlNodeData* e = add(open.back(), node_element);
      e->name.assign(n, p);
      // Attributes are checked for form; the particle lists have none to read.
      while (true) {
        while (p < end && isSpace(*p)) ++p;
        if (p == end) return fail("Error parsing start element tag");
        if (*p == '>') {
          ++p;
          // Only a tag ending in '>' is opened. The self-closing form below leaves the stack
          // alone, so what follows becomes a sibling.
          open.push_back(e);
          break;
        }
        if (*p == '/') {
          if (p + 1 == end || p[1] != '>') return fail("Error parsing start element tag");
          p += 2;
          break;
        }
        const char* a = p;
        while (p < end && isNameChar(*p)) ++p;
        if (p == a) return fail("Error parsing attribute");
        while (p < end && isSpace(*p)) ++p;
        if (p == end || *p != '=') return fail("Attribute value not found");
        ++p;
        while (p < end && isSpace(*p)) ++p;
        if (p == end || (*p != '"' && *p != '\'')) return fail("Attribute value not found");
        char quote = *p++;
        while (p < end && *p != quote && *p != '<') ++p;
        if (p == end || *p != quote) return fail("Error parsing attribute");
        ++p;
      }
    }
  }
  // Elements still open at the end of the input were never closed.
  if (open.size() > 1) return fail("Start-end tags mismatch");
  if (!document_element()) return fail("No document element found");
  r.ok = true;
  r.offset = 0;
  return r;
}

}  // namespace engine::compat
