#pragma once
// Inside of the calculator: the token reader, the parsed tree of one text
// under one separator set, and its evaluation. Not for use outside the area.

#include <QString>
#include <cstdint>
#include <vector>

#include "core/calculator/calculator.h"

namespace tavex::calc_detail {

// Symbol codes of the operators that are not single characters.
enum : uint16_t {
  symAnd = 128,
  symOr = 129,
  symNot = 130,
  symDiv = 131,
  symMod = 132,
  symXor = 133,
  symShr = 134,
  symShl = 135,
  symLike = 136,
  symSoundsLike = 137,
  symNotEqual = 138,
  symLessEqual = 139,
  symGreaterEqual = 140,
};

// Reads the tokens of a text; once a token fails it reads nothing more.
class TLexer {
 public:
  TLexer(const QString& text, const TCalcDelimiters& delimiters);

  void Next();
  // 1-based position of the next character to read.
  int Pos() const { return FIndex + 1; }
  bool IsSymbol(uint16_t code) const { return Lexem == lxSymbol && Symbol == code; }

  TLexem Lexem = lxIdent;
  uint16_t Symbol = 0;
  QString Ident;  // identifiers upper-cased; the text of quoted tokens
  int32_t IntValue = 0;
  double RealValue = 0;
  TDateTime DateValue = 0;
  bool BoolValue = false;
  QString Message;   // the error text once Lexem is lxError
  bool LexicalError = false;

  void Fail(const QString& message);

 private:
  void ReadNumber();
  void ReadIdentifier();

  const QString& FText;
  TCalcDelimiters FDelims;
  int FIndex = 0;
};

enum class TNodeKind : uint8_t { Literal, Variable, Call, Sign, Not, Relation, Simple, Term, Power };

struct TNode {
  TNodeKind Kind = TNodeKind::Literal;
  uint16_t Op = 0;
  int32_t Pos = 0;  // where reading stood when the node was complete
  int32_t Left = -1;
  int32_t Right = -1;
  std::vector<int32_t> Args;
  QString Name;
  TExpResult Value;  // literals
};

// One text parsed under one separator set.
struct TProgram {
  TCalcDelimiters Delimiters;
  std::vector<TNode> Nodes;
  int32_t Root = -1;
  bool Failed = false;
  QString ErrorMsg;
  int32_t ErrorPos = 0;

  static void Parse(TProgram& program, const QString& text, bool emptyAsTrue);
};

// Evaluates a program with a calculator's names and functions.
struct TEvaluator {
  static void Run(const TProgram& program, TCalculator& calculator, TExpResult& result);
  static void Variable(TCalculator& calculator, const QString& name, TExpResult& result);
  static void Function(TCalculator& calculator, const QString& name, const TArgumentDynArray& arguments,
                       TExpResult& result);
};

// Upper-cases ASCII letters only, as names are compared.
QString UpperAscii(const QString& text);

// A finite real in the C form ("." separator, optional exponent), the whole
// text; no sign handling beyond a leading "-".
bool ReadReal(const QString& text, double& value);

}  // namespace tavex::calc_detail
