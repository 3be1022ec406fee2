/*
 * Keeps keyed entries in order in a red-black tree whose nodes also count their subtrees, so an
 * entry is found by key or by position in logarithmic time. Nodes come from an arena, with the key
 * bytes laid straight after the header; methods such as CompareKeys and AssignKey give those bytes
 * their meaning. FNil stands for a missing child and for the root's parent. FLast remembers the
 * greatest node, FEnumerating makes deletion fail during callback walks, and FGeneration tells
 * enumerators that the arena was released. Insertions and deletions report through Changed, which
 * BeginUpdate and EndUpdate can hold back.
 */
#include "core/containers/custom_pack.h"

#include <cmath>
#include <cstdlib>

namespace tavex {

namespace {

constexpr uint8_t kRed = 1;
constexpr uint8_t kBlack = 0;
// Nodes are rounded to 8 bytes so that keys holding pointers or doubles stay
// aligned in the arena, which itself adds no padding.
constexpr int32_t kHeaderSize = (sizeof(TPackNodeRec) + 7) / 8 * 8;

QString EnumerateDeleteMessage() {
  return QStringLiteral("Удаление элементов из дерева невозможно,\rпока выполняется метод Enumerate");
}

// A node of up to 64 bytes takes 64, and the arena's blocks start on a cache
// line: a search then touches one line per node, as a node from malloc does.
int32_t NodeSize(int32_t KeySize) {
  // Header and key are each rounded up to 8 bytes, so a key of 5 takes 8 and a key of 12 takes 16.
  const int32_t size = kHeaderSize + (KeySize + 7) / 8 * 8;
  return size <= 64 ? 64 : size;
}

// Keeps the walk counter right also when a callback raises.
struct TWalkGuard {
  // A counter and not a flag: walks can nest, and deletion stays refused until the outermost one
  // ends.
  int32_t& Counter;
  explicit TWalkGuard(int32_t& C) : Counter(C) { ++Counter; }
  ~TWalkGuard() { --Counter; }
};

}  // namespace

TCustomPack::TCustomPack(bool AOwnsObjects) : FOwnsObjects(AOwnsObjects) {
  // The sentinel points to itself and has count 0 and colour black, so the tree code can read the
  // children and colour of a missing node without a null test.
  FNil.Parent = FNil.Left = FNil.Right = &FNil;
  FNil.Count = 0;
  FNil.Color = kBlack;
  FNil.Object = nullptr;
  FRoot = &FNil;
}

TCustomPack::~TCustomPack() { ReleaseNodes(); }

void* TCustomPack::KeyOf(TPackNode Node) { return reinterpret_cast<uint8_t*>(Node) + kHeaderSize; }

long double TCustomPack::KeyDistance(const void* Key1, const void* Key2) const {
  return std::abs(static_cast<long double>(CompareKeys(Key1, Key2)));
}

void TCustomPack::FinalizeKey(void*) {}
// Called for the key bytes left in a node whose entry was copied into another node, where
// FinalizeKey is for a key that leaves the pack.
void TCustomPack::FinalizeMovedKey(void*) {}
void TCustomPack::InitKey(void*) {}

void TCustomPack::DoChange() {
  if (OnChange) OnChange(this);
}

void TCustomPack::Changed() {
  if (FUpdateCount == 0)
    DoChange();
  else
    FChanged = true;
}

void TCustomPack::BeginUpdate() {
  if (FUpdateCount == 0) FChanged = false;
  ++FUpdateCount;
}

void TCustomPack::EndUpdate() {
  if (FUpdateCount == 0)
    throw EPackError(QStringLiteral("Метод EndUpdate нельзя вызывать без\rпредшествующего парного вызова BeginUpdate"));
  if (--FUpdateCount == 0 && FChanged) {
    // Reset before the call, so a handler that raises or opens its own update finds no stale flag.
    FChanged = false;
    DoChange();
  }
}

void TCustomPack::CheckNotEnumerating() const {
  if (FEnumerating > 0) throw EPackError(EnumerateDeleteMessage());
}

void TCustomPack::ReleaseArena() {
  FRoot = &FNil;
  FLast = nullptr;
  FCount = 0;
  FHeap.Clear();
  ++FGeneration;
}

void TCustomPack::ReleaseNodes() {
  if (FCount <= 0) return;
  // The walk finalizes entries but frees no node, so it can still follow links after a visit; the
  // arena goes in one piece afterwards.
  WalkNodes(
      [this](TPackNode Node) {
        if (FOwnsObjects) delete Node->Object;
        FinalizeKey(KeyOf(Node));
      },
      false);
  ReleaseArena();
}

void TCustomPack::Clear() {
  if (FCount <= 0) return;
  // Clearing releases the arena under a running walk, so it is refused like deletion.
  CheckNotEnumerating();
  ReleaseNodes();
  Changed();
}

// ---- navigation ----

TPackNode TCustomPack::Minimum(TPackNode Node) const {
  while (Node->Left != &FNil) Node = Node->Left;
  return Node;
}

TPackNode TCustomPack::Maximum(TPackNode Node) const {
  while (Node->Right != &FNil) Node = Node->Right;
  return Node;
}

TPackNode TCustomPack::FirstNode() const { return FRoot == &FNil ? nullptr : Minimum(FRoot); }
TPackNode TCustomPack::LastNode() const { return FRoot == &FNil ? nullptr : Maximum(FRoot); }

TPackNode TCustomPack::NextNode(TPackNode Node) const {
  if (!Node || Node == &FNil) return nullptr;
  // The next entry is the smallest on the right, or else the first ancestor reached from its left
  // side. For the greatest node the climb ends at FNil.
  if (Node->Right != &FNil) return Minimum(Node->Right);
  TPackNode p = Node->Parent;
  while (p != &FNil && Node == p->Right) {
    Node = p;
    p = p->Parent;
  }
  return Real(p);
}

TPackNode TCustomPack::PrevNode(TPackNode Node) const {
  if (!Node || Node == &FNil) return nullptr;
  if (Node->Left != &FNil) return Maximum(Node->Left);
  TPackNode p = Node->Parent;
  while (p != &FNil && Node == p->Left) {
    Node = p;
    p = p->Parent;
  }
  return Real(p);
}

bool TCustomPack::HasNode(TPackNode Node) const {
  if (!Node || Node == &FNil) return false;
  // Walks up through links only; a node of another pack ends at that pack's
  // nil node, which is nobody's child here.
  while (Node->Parent != &FNil) {
    TPackNode p = Node->Parent;
    if (p->Left != Node && p->Right != Node) return false;
    Node = p;
  }
  return Node == FRoot;
}

int32_t TCustomPack::NodeIndex(TPackNode Node) const {
  if (!Node) return -1;
  // Counts the entries before Node: its left subtree, plus, at each step up from a right child,
  // the parent and the parent's left subtree. With 20 over 10 and 30, node 30 gives 0 + 1 + 1 = 2.
  int32_t r = Node->Left->Count;
  while (Node->Parent != &FNil) {
    TPackNode p = Node->Parent;
    if (Node == p->Right) r += p->Left->Count + 1;
    Node = p;
  }
  return r;
}

TPackNode TCustomPack::NodeAt(int32_t Index) const {
  if (Index < 0 || Index >= FCount) throw EPackError(QStringLiteral("Недопустимый номер элемента в дереве"));
  TPackNode x = FRoot;
  for (;;) {
    const int32_t b = x->Left->Count;
    if (Index == b) return x;
    if (Index < b) {
      x = x->Left;
    } else {
      // Skips the left subtree and x itself. For index 2 in a root 20 over 10 and 30, b is 1 and
      // the search goes on in the right subtree with index 0.
      Index -= b + 1;
      x = x->Right;
    }
  }
}

TObject* TCustomPack::Objects(int32_t Index) const { return NodeAt(Index)->Object; }

void TCustomPack::SetObjects(int32_t Index, TObject* AObject) { NodeAt(Index)->Object = AObject; }

// ---- rotations and fix-ups (counts kept right by every rotation) ----

void TCustomPack::RotateLeft(TPackNode X) {
  TPackNode y = X->Right;
  X->Right = y->Left;
  // The test protects FNil.Parent: during a deletion it can hold the parent of a missing X, which
  // DeleteFixup reads.
  if (y->Left != &FNil) y->Left->Parent = X;
  y->Parent = X->Parent;
  if (X->Parent == &FNil)
    FRoot = y;
  else if (X == X->Parent->Left)
    X->Parent->Left = y;
  else
    X->Parent->Right = y;
  y->Left = X;
  X->Parent = y;
  // y now heads the same set of nodes and takes over the count; X is then counted afresh from its
  // new children, so the two lines must keep this order.
  y->Count = X->Count;
  X->Count = 1 + X->Left->Count + X->Right->Count;
}

void TCustomPack::RotateRight(TPackNode X) {
  TPackNode y = X->Left;
  X->Left = y->Right;
  if (y->Right != &FNil) y->Right->Parent = X;
  y->Parent = X->Parent;
  if (X->Parent == &FNil)
    FRoot = y;
  else if (X == X->Parent->Right)
    X->Parent->Right = y;
  else
    X->Parent->Left = y;
  y->Right = X;
  X->Parent = y;
  y->Count = X->Count;
  X->Count = 1 + X->Left->Count + X->Right->Count;
}

void TCustomPack::InsertFixup(TPackNode Z) {
  // A red parent cannot be the root, which is black, so the grandparent is a real node. FNil is
  // black and ends the loop at the root.
  while (Z->Parent->Color == kRed) {
    TPackNode gp = Z->Parent->Parent;
    if (Z->Parent == gp->Left) {
      TPackNode uncle = gp->Right;
      if (uncle->Color == kRed) {
        Z->Parent->Color = kBlack;
        uncle->Color = kBlack;
        gp->Color = kRed;
        Z = gp;
      } else {
        // An inner child is first turned to the outer side; the one rotation at the grandparent
        // then settles it.
        if (Z == Z->Parent->Right) {
          Z = Z->Parent;
          RotateLeft(Z);
        }
        Z->Parent->Color = kBlack;
        Z->Parent->Parent->Color = kRed;
        RotateRight(Z->Parent->Parent);
      }
    } else {
      TPackNode uncle = gp->Left;
      if (uncle->Color == kRed) {
        Z->Parent->Color = kBlack;
        uncle->Color = kBlack;
        gp->Color = kRed;
        Z = gp;
      } else {
        if (Z == Z->Parent->Left) {
          Z = Z->Parent;
          RotateRight(Z);
        }
        Z->Parent->Color = kBlack;
        Z->Parent->Parent->Color = kRed;
        RotateLeft(Z->Parent->Parent);
      }
    }
  }
  // Recolouring may have reddened the root. Black there adds one to every path alike, so the black
  // heights stay equal.
  FRoot->Color = kBlack;
}

void TCustomPack::DeleteFixup(TPackNode X) {
  // X stands for a subtree that is one black node short. It may be FNil, whose Parent DeleteNode
  // has set for this purpose.
  while (X != FRoot && X->Color == kBlack) {
    if (X == X->Parent->Left) {
      TPackNode w = X->Parent->Right;
      if (w->Color == kRed) {
        w->Color = kBlack;
        X->Parent->Color = kRed;
        RotateLeft(X->Parent);
        w = X->Parent->Right;
      }
      // With no red nephew the sibling gives up its black too, and the shortage moves to the
      // parent.
      if (w->Left->Color == kBlack && w->Right->Color == kBlack) {
        w->Color = kRed;
        X = X->Parent;
      } else {
        if (w->Right->Color == kBlack) {
          w->Left->Color = kBlack;
          w->Color = kRed;
          RotateRight(w);
          w = X->Parent->Right;
        }
        // The red outer nephew turns black and makes up for the missing node, so setting X to the
        // root ends the loop.
        w->Color = X->Parent->Color;
        X->Parent->Color = kBlack;
        w->Right->Color = kBlack;
        RotateLeft(X->Parent);
        X = FRoot;
      }
    } else {
      TPackNode w = X->Parent->Left;
      if (w->Color == kRed) {
        w->Color = kBlack;
        X->Parent->Color = kRed;
        RotateRight(X->Parent);
        w = X->Parent->Left;
      }
      if (w->Right->Color == kBlack && w->Left->Color == kBlack) {
        w->Color = kRed;
        X = X->Parent;
      } else {
        if (w->Left->Color == kBlack) {
          w->Right->Color = kBlack;
          w->Color = kRed;
          RotateLeft(w);
          w = X->Parent->Left;
        }
        w->Color = X->Parent->Color;
        X->Parent->Color = kBlack;
        w->Left->Color = kBlack;
        RotateRight(X->Parent);
        X = FRoot;
      }
    }
  }
  X->Color = kBlack;
}

// ---- insertion and removal ----

TPackNode TCustomPack::InsertKey(const void* Key, TObject* AObject, bool AllowDuplicates) {
  // One descent finds both the place and, without duplicates, a present key
  // (an equal key lies on the path: equal keys go right). Equal keys go
  // right, so a duplicate lands after all its equals. Nothing changes before
  // the descent is over, so a comparison that raises leaves the tree whole.
  TPackNode parent = &FNil;
  TPackNode x = FRoot;
  bool left = false;
  // Keys that come in order (a pack filled from a sorted source): a key not
  // below the greatest lands right of it, where the descent would end too.
  if (FLast) {
    // Filling from 1, 2, 3 in order thus needs one comparison per key after the first.
    const int c = Compare(Key, KeyOf(FLast));
    if (c == 0 && !AllowDuplicates) return nullptr;
    if (c >= 0) {
      parent = FLast;
      x = &FNil;
    }
  }
  while (x != &FNil) {
    parent = x;
    const int c = Compare(Key, KeyOf(x));
    if (c == 0 && !AllowDuplicates) return nullptr;
    left = c < 0;
    x = left ? x->Left : x->Right;
  }
  auto* z = static_cast<TPackNode>(FHeap.GetMem(NodeSize(KeySize())));
  z->Parent = z->Left = z->Right = &FNil;
  z->Count = 1;
  z->Color = kRed;
  z->Object = AObject;
  // AssignKey also serves to overwrite live keys, so a fresh key needs InitKey before it. The node
  // is linked after both, so a copy that raises leaves the tree as it was.
  InitKey(KeyOf(z));
  AssignKey(KeyOf(z), Key);

  ++FCount;
  for (TPackNode p = parent; p != &FNil; p = p->Parent) ++p->Count;
  z->Parent = parent;
  if (parent == &FNil || (parent == FLast && !left)) FLast = z;
  if (parent == &FNil)
    FRoot = z;
  else if (left)
    parent->Left = z;
  else
    parent->Right = z;
  InsertFixup(z);
  Changed();
  return z;
}

void TCustomPack::DeleteNode(TPackNode Node) {
  if (!Node || Node == &FNil) return;
  CheckNotEnumerating();
  // y is the node to unlink. It has at most one child: the successor of Node is the leftmost on
  // the right and has no left child.
  TPackNode y = (Node->Left == &FNil || Node->Right == &FNil) ? Node : Minimum(Node->Right);
  TPackNode x = y->Left != &FNil ? y->Left : y->Right;
  // Done for FNil as well, since DeleteFixup climbs from X through this link.
  x->Parent = y->Parent;
  for (TPackNode p = y->Parent; p != &FNil; p = p->Parent) --p->Count;
  if (y->Parent == &FNil)
    FRoot = x;
  else if (y == y->Parent->Left)
    y->Parent->Left = x;
  else
    y->Parent->Right = x;

  if (y == Node) {
    if (FOwnsObjects) delete Node->Object;
    FinalizeKey(KeyOf(Node));
  } else {
    if (FOwnsObjects) delete Node->Object;
    // Node keeps its place and gets the next entry: deleting 20 from 20 over 10 and 30 leaves 30
    // in the old node of 20. Pointers to y are dead afterwards, and Node now means another entry.
    AssignKey(KeyOf(Node), KeyOf(y));
    Node->Object = y->Object;
    FinalizeMovedKey(KeyOf(y));
  }
  // The greatest entry: its node when Y's entry moved into Node, found again
  // when it was the one deleted.
  if (FLast == y) FLast = y == Node ? nullptr : Node;
  if (y->Color == kBlack) DeleteFixup(x);
  FNil.Parent = &FNil;
  if (!FLast && FRoot != &FNil) FLast = Maximum(FRoot);

  // The memory of a single unlinked node stays in the arena until that is released whole, here
  // with the last entry or in ReleaseNodes.
  if (--FCount == 0) ReleaseArena();
  Changed();
}

// ---- search ----

bool TCustomPack::KeyExists(const void* Key) const {
  TPackNode x = FRoot;
  while (x != &FNil) {
    const int c = Compare(Key, KeyOf(x));
    if (c == 0) return true;
    x = c < 0 ? x->Left : x->Right;
  }
  return false;
}

TPackNode TCustomPack::FindKey(const void* Key, bool FindNearest) const {
  TPackNode x = FRoot;
  TPackNode last = nullptr;
  int c = 0;
  while (x != &FNil) {
    c = Compare(Key, KeyOf(x));
    // Among equal keys this is the one met first on the way down, which need not be the first in
    // order.
    if (c == 0) return x;
    last = x;
    x = c < 0 ? x->Left : x->Right;
  }
  if (!FindNearest || !last) return nullptr;
  // c is left from the last comparison: below 0, Key falls just before last, so the other
  // candidate is the previous entry.
  if (c < 0) {
    TPackNode p = PrevNode(last);
    if (!p) return last;
    // On a tie the neighbour wins over last. With 10 and 20 at equal distances from 15, the answer
    // is 10 if the search ended at 20, and 20 if it ended at 10.
    return KeyDistance(KeyOf(last), Key) >= KeyDistance(Key, KeyOf(p)) ? p : last;
  }
  TPackNode n = NextNode(last);
  if (!n) return last;
  return KeyDistance(KeyOf(last), Key) >= KeyDistance(Key, KeyOf(n)) ? n : last;
}

int32_t TCustomPack::KeyIndex(const void* Key) const {
  TPackNode x = FRoot;
  int32_t pos = x->Left->Count;
  while (x != &FNil) {
    const int c = Compare(Key, KeyOf(x));
    if (c == 0) return pos;
    if (c < 0) {
      x = x->Left;
      // pos follows the index of x. Going left from 20 at position 1 to 10 without children gives
      // 1 - (1 + 0) = 0.
      pos -= 1 + x->Right->Count;
    } else {
      x = x->Right;
      pos += 1 + x->Left->Count;
    }
  }
  return -1;
}

bool TCustomPack::RemoveKey(const void* Key, bool DeleteAllDuplicates) {
  TPackNode node = FindKey(Key, false);
  if (!node) return false;
  if (!DeleteAllDuplicates) {
    DeleteNode(node);
    return true;
  }
  BeginUpdate();
  try {
    while (node) {
      DeleteNode(node);
      // Searched again each time, because DeleteNode may move entries between nodes.
      node = FindKey(Key, false);
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  return true;
}

// ---- walks ----

void TCustomPack::Walk(TPackNode Node, const std::function<void(TPackNode)>& Visit, bool Reverse) {
  if (Node == &FNil) return;
  Walk(Reverse ? Node->Right : Node->Left, Visit, Reverse);
  Visit(Node);
  Walk(Reverse ? Node->Left : Node->Right, Visit, Reverse);
}

void TCustomPack::WalkNodes(const std::function<void(TPackNode)>& Visit, bool Reverse) {
  TWalkGuard guard(FEnumerating);
  Walk(FRoot, Visit, Reverse);
}

void TCustomPack::EnumerateNodes(const TEnumNodesProc& Callback, void* Data, bool Reverse) {
  if (!Callback) return;
  WalkNodes([&](TPackNode Node) { Callback(Data, KeyOf(Node), Node->Object); }, Reverse);
}

TPackNode TCustomPack::FindIn(TPackNode Node, const std::function<bool(TPackNode)>& Match) {
  if (Node == &FNil) return nullptr;
  if (TPackNode found = FindIn(Node->Left, Match)) return found;
  if (Match(Node)) return Node;
  return FindIn(Node->Right, Match);
}

TPackNode TCustomPack::FindNodeBy(const std::function<bool(TPackNode)>& Match) {
  TWalkGuard guard(FEnumerating);
  return FindIn(FRoot, Match);
}

// ---- checks ----

QString TCustomPack::CheckTree() const {
  if (FNil.Color != kBlack || FNil.Count != 0 || FNil.Left != &FNil || FNil.Right != &FNil)
    return QStringLiteral("nil node written");
  if (FRoot->Color != kBlack) return QStringLiteral("red root");
  if (FRoot != &FNil && FRoot->Parent != &FNil) return QStringLiteral("root has a parent");
  QString error;
  // Returns the black height, or -1 after recording an error.
  std::function<int(TPackNode)> check = [&](TPackNode n) -> int {
    // A missing node counts as one black, so both sides of a leaf agree at 1.
    if (n == &FNil) return 1;
    for (TPackNode c : {n->Left, n->Right})
      if (c != &FNil && c->Parent != n) {
        error = QStringLiteral("broken parent link");
        return -1;
      }
    if (n->Color == kRed && (n->Left->Color == kRed || n->Right->Color == kRed)) {
      error = QStringLiteral("red node with a red child");
      return -1;
    }
    if (n->Count != 1 + n->Left->Count + n->Right->Count) {
      error = QStringLiteral("wrong subtree count");
      return -1;
    }
    // Rotations may bring an equal key to the left, so the rule is order, not strictness.
    if (n->Left != &FNil && CompareKeys(KeyOf(n->Left), KeyOf(n)) > 0) {
      error = QStringLiteral("left child greater");
      return -1;
    }
    if (n->Right != &FNil && CompareKeys(KeyOf(n->Right), KeyOf(n)) < 0) {
      error = QStringLiteral("right child less");
      return -1;
    }
    const int l = check(n->Left);
    if (l < 0) return -1;
    const int r = check(n->Right);
    if (r < 0) return -1;
    if (l != r) {
      error = QStringLiteral("black heights differ");
      return -1;
    }
    return l + (n->Color == kBlack ? 1 : 0);
  };
  if (check(FRoot) < 0) return error;
  if (FRoot->Count != FCount) return QStringLiteral("Count differs from the root's count");
  // Whole-order check: the child checks above only see neighbours.
  TPackNode prev = nullptr;
  for (TPackNode n = FirstNode(); n; n = NextNode(n)) {
    if (prev && CompareKeys(KeyOf(n), KeyOf(prev)) < 0) return QStringLiteral("key order broken");
    prev = n;
  }
  if (FLast != (FRoot == &FNil ? nullptr : Maximum(FRoot))) return QStringLiteral("greatest node not kept");
  return QString();
}

// ---- enumerator ----

TCustomPack::TCustomEnumerator::TCustomEnumerator(const TCustomPack* APack)
    : FPack(APack), FGeneration(APack->FGeneration) {}

bool TCustomPack::TCustomEnumerator::MoveNext() {
  if (FGeneration != FPack->FGeneration) {
    // The nodes this enumerator stood on are gone with the arena.
    FGeneration = FPack->FGeneration;
    FCurrent = nullptr;
    return false;
  }
  // A null FCurrent means before the first entry, so after the end or a released arena another
  // call starts over.
  FCurrent = FCurrent ? FPack->NextNode(FCurrent) : FPack->FirstNode();
  return FCurrent != nullptr;
}

// ---- TValuePack ----

TObject* TValuePack::ReplaceNodeObject(TPackNode Node, TObject* ANewObject) {
  if (!Node) return nullptr;
  // The old object passes to the caller undeleted, also when the pack owns its objects.
  TObject* old = Node->Object;
  Node->Object = ANewObject;
  return old;
}

TPackNode TValuePack::FindObject(TObject* AObject) {
  return FindNodeBy([AObject](TPackNode Node) { return Node->Object == AObject; });
}

void TValuePack::ObjectsToList(QList<TObject*>* L) const {
  if (!L) return;
  L->clear();
  L->reserve(Count());
  for (TPackNode n = FirstNode(); n; n = NextNode(n)) L->append(n->Object);
}

}  // namespace tavex
