// String kit: doubly linked lists of texts. A list is any chain of nodes; each
// operation walks from the node it is given, and either end is reachable from
// any node. Every node owns its text.
#include "base/text/string_kit.hpp"

#include <climits>

namespace kestra {

namespace {

bool textsEqual(const std::optional<std::string>& nodeText, SkText text, int exact) {
  return exact == 1 ? SkEqual(nodeText, text) != 0 : SkEqualNoCase(nodeText, text) != 0;
}

// A new node with its own copy of the text, linked in between two neighbours
// (either may be null: the new node is then an end of the list).
SkNode* linkBetween(SkNode* before, SkNode* after, SkText text) {
  SkNode* fresh = SkNodeNewText(text);
  fresh->previous = before;
  fresh->next = after;
  if (before) before->next = fresh;
  if (after) after->previous = fresh;
  return fresh;
}

}  // namespace

SkNode* SkNodeNew() { return new SkNode; }

SkNode* SkNodeNewText(SkText text) {
  SkNode* node = new SkNode;
  node->text = SkDup(text);
  return node;
}

void SkNodeFree(SkNode* node) {
  if (!node) return;
  if (node->previous) node->previous->next = node->next;
  if (node->next) node->next->previous = node->previous;
  delete node;
}

SkNode* SkListFirst(SkNode* node) {
  if (!node) return nullptr;
  while (node->previous) node = node->previous;
  return node;
}

SkNode* SkListLast(SkNode* node) {
  if (!node) return nullptr;
  while (node->next) node = node->next;
  return node;
}

SkNode* SkListFind(SkNode* node, SkText text, int exact) {
  for (; node; node = node->next)
    if (textsEqual(node->text, text, exact)) return node;
  return nullptr;
}

SkNode* SkListFindSub(SkNode* node, SkText part, int exact, int& position) {
  for (; node; node = node->next) {
    const int at = exact != 0 ? SkFind(part, node->text) : SkFindNoCase(part, node->text);
    if (at >= 0) {
      position = at;
      return node;
    }
  }
  position = -1;
  return nullptr;
}

SkNode* SkListInsertAfter(SkNode* node, SkText text) {
  return node ? linkBetween(node, node->next, text) : SkNodeNewText(text);
}

SkNode* SkListInsertBefore(SkNode* node, SkText text) {
  return node ? linkBetween(node->previous, node, text) : SkNodeNewText(text);
}

SkNode* SkListAddUnique(SkNode* head, SkText text, int exact, int& added) {
  added = 0;
  // A missing text never equals anything, so it would be added again on
  // every call; it is not added at all.
  if (!text || SkListFind(head, text, exact)) return head;
  SkNode* fresh = SkListInsertAfter(SkListLast(head), text);
  added = 1;
  return head ? head : fresh;
}

SkNode* SkListRemove(SkNode* head, SkText text, int exact, int& removed) {
  removed = 0;
  SkNode* found = SkListFind(head, text, exact);
  if (!found) return head;
  SkNode* newHead = found == head ? head->next : head;
  SkNodeFree(found);
  removed = 1;
  return newHead;
}

const std::string* SkListTextAt(const SkNode* node, int n) {
  for (; node && n > 0; --n) node = node->next;
  for (; node && n < 0; ++n) node = node->previous;
  if (!node || !node->text) return nullptr;
  return &*node->text;
}

int SkListCount(const SkNode* node) {
  int count = 0;
  for (; node && count < INT_MAX; node = node->next) ++count;
  return count;
}

SkNode* SkListCopy(const SkNode* node) {
  SkNode* head = nullptr;
  SkNode* tail = nullptr;
  for (; node; node = node->next) {
    SkNode* fresh = SkNodeNew();
    fresh->text = node->text;
    fresh->previous = tail;
    if (tail)
      tail->next = fresh;
    else
      head = fresh;
    tail = fresh;
  }
  return head;
}

void SkListFree(SkNode* node) {
  if (!node) return;
  // The node before stays valid and must not point into freed nodes.
  if (node->previous) node->previous->next = nullptr;
  while (node) {
    SkNode* next = node->next;
    delete node;
    node = next;
  }
}

std::vector<std::string> SkListToArray(const SkNode* node) {
  std::vector<std::string> array;
  for (; node; node = node->next) array.push_back(node->text.value_or(std::string()));
  return array;
}

int SkListAbbrevIndex(const SkNode* node, SkText text) {
  int exact = -2;
  int partial = -2;
  int partials = 0;
  for (int i = 0; node; node = node->next, ++i) {
    const int m = SkAbbrevMatch(node->text, text);
    if (m == -1) {
      if (exact != -2) return -1;
      exact = i;
    } else if (m != 0) {
      partial = i;
      ++partials;
    }
  }
  if (exact != -2) return exact;
  if (partials > 1) return -1;
  return partial;
}

int SkListWildFlags(SkText pattern, const SkNode* node, std::vector<int>& flags, int caseFlag) {
  flags.clear();
  int count = 0;
  for (; node; node = node->next) {
    const int match = SkWildMatch(pattern, node->text, caseFlag);
    flags.push_back(match);
    count += match;
  }
  return count;
}

}  // namespace kestra
