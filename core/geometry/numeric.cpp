/*
 * Holds small numeric helpers on points, values and integrands, most of them free functions that
 * return their result directly or through reference parameters. Interpolation along polylines
 * first asks the distance routines for the nearest vertex or segment, then projects onto that
 * segment. Step-angle snapping tries candidate directions on a circle and keeps the nearest point;
 * the polyline variants choose the reference segment and act only while the Ctrl query answers
 * true. Integration applies one fixed rule per interval and keeps the intervals in a heap ordered
 * by error. The installed Ctrl query is the one piece of mutable state here that outlives a call.
 */
#include "core/geometry/numeric.h"

#include <QGuiApplication>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/geometry/distances.h"
#include "core/geometry/points.h"
#include "core/angles/directions.h"

namespace tavex {

namespace {

// Starting minimum for the search in SnapAngleToSegment. It lies just under the largest double, so
// an ordinary finite distance beats it while an infinite or NaN distance does not.
constexpr double kBig = 1.7e308;

// X itself when it lies in the 32-bit integer range, else EInvalidOp.
double ToInt32(double X) {
  // The test is written as a negated "inside" so that NaN, for which both comparisons are false,
  // also raises the exception.
  if (!(X >= -2147483648.0 && X <= 2147483647.0)) {
    throw EInvalidOp(QStringLiteral("Недопустимая операция с плавающей точкой"));
  }
  return X;
}

}  // namespace

// ---------------------------------------------------------------------------
// Exchanges and clamps

void SwapIntegers(int32_t& A, int32_t& B) { std::swap(A, B); }
void SwapPointers(void*& A, void*& B) { std::swap(A, B); }
void SwapDoubles(double& A, double& B) { std::swap(A, B); }
void SwapModelPoints(TModelPoint& A, TModelPoint& B) { std::swap(A, B); }

// A and B are copies, so putting them in order does not affect the caller. A value equal to a
// bound counts as inside.
bool FitInRange(double& Value, double A, double B) {
  if (A > B) std::swap(A, B);
  if (Value < A) {
    Value = A;
    return false;
  }
  if (Value > B) {
    Value = B;
    return false;
  }
  return true;
}

bool FitInRangeInt(int32_t& Value, int32_t A, int32_t B) {
  if (A > B) std::swap(A, B);
  if (Value < A) {
    Value = A;
    return false;
  }
  if (Value > B) {
    Value = B;
    return false;
  }
  return true;
}

// For a negative X the factor below 1 moves it toward zero, which is upward: -2.0000000000000004
// becomes about -1.99999999999998 and floors to -2, not -3. Zero has no rounding noise to forgive
// and passes unscaled.
double SafeFloor(double X) {
  if (X > 0) {
    X *= 1.00000000000001;
  } else if (X < 0) {
    X *= 0.99999999999999;
  }
  return ToInt32(std::floor(X));
}

// Mirrors SafeFloor with the factors exchanged: 3.0000000000000004 shrinks to about
// 2.99999999999997 and gives 3, while -2.9999999999999996 grows in magnitude past -3 and gives -3.
double SafeCeil(double X) {
  if (X > 0) {
    X *= 0.99999999999999;
  } else if (X < 0) {
    X *= 1.00000000000001;
  }
  return ToInt32(std::ceil(X));
}

double FloatModulo(double X, double Y) {
  if (Y == 0) throw EZeroDivide(QStringLiteral("Деление на ноль с плавающей точкой"));
  // The floor, unlike truncation, gives the result the sign of Y: for -1 and 3 the quotient floors
  // to -1 and the result is -1 + 3 = 2; for 7 and -3 it floors to -3, giving 7 - 9 = -2. The plain
  // floor is used here, without the nudge of SafeFloor.
  return X - Y * ToInt32(std::floor(X / Y));
}

// ---------------------------------------------------------------------------
// Interpolation

TModelPoint InterpolateSegment(const TModelPoint& A, const TModelPoint& B, double T, bool* Inside) {
  if (Inside) *Inside = T >= 0 && T <= 1;
  return {A.X + T * (B.X - A.X), A.Y + T * (B.Y - A.Y)};
}

double InterpolateValue(double X1, double Y1, double X2, double Y2, double X, bool* Inside) {
  // Set before the early return so that it is filled on every path; the two alternatives allow X1
  // to be greater than X2.
  if (Inside) *Inside = (X >= X1 && X <= X2) || (X >= X2 && X <= X1);
  // Must come before the division, which has no usable result when X1 equals X2.
  if (SameValue(X1, X2)) return (Y1 + Y2) / 2;
  const double t = (X - X1) / (X2 - X1);
  const double v = (1 - t) * Y1 + t * Y2;
  // With X1 and X2 very close, or with huge inputs, the weights can overflow; the mean then stands
  // in for an infinite or NaN value. An ordinary case: (10, 100), (0, 0) and X = 12 give t = -0.2
  // and v = 1.2 * 100 = 120.
  return std::isfinite(v) ? v : (Y1 + Y2) / 2;
}

namespace {

// The value at the point of segment A → B nearest to P.
double ValueOnSegment(const TModelPoint& A, const TModelPoint& B, double VA, double VB,
                      const TModelPoint& P) {
  const double dx = B.X - A.X, dy = B.Y - A.Y;
  const double l2 = dx * dx + dy * dy;
  // Guards the division below against a zero length and against a squared length that overflowed.
  if (l2 == 0 || !std::isfinite(l2)) return VA;
  // The projection of P - A on the segment, as a fraction of its length; the clamp keeps the value
  // between VA and VB when P lies beyond an end. For A (10, 0), B (10, 10) and P (12, 5), t = 50 /
  // 100 = 0.5, so the values 10 and 30 give 20.
  const double t = std::clamp(((P.X - A.X) * dx + (P.Y - A.Y) * dy) / l2, 0.0, 1.0);
  return VA + t * (VB - VA);
}

}  // namespace

bool InterpolateAlongPolyline(const TModelPointDynArray& Points, const TDoubleDynArray& Values,
                              const TModelPoint& P, double& Value) {
  // One index is used for both arrays below, so their lengths must agree before anything is looked
  // up.
  if (Points.size() != Values.size() || Points.size() < 2) return false;
  TNearestElement n;
  DistanceToPolyline(P, Points.data(), static_cast<int32_t>(Points.size()), true, &n);
  if (n.Index < 0) return false;
  // On a vertex the stored value is returned as it is, with no rounding from interpolation;
  // otherwise Index is the start of the segment that ends at Index + 1.
  if (n.IsVertex) {
    Value = Values[n.Index];
  } else {
    Value = ValueOnSegment(Points[n.Index], Points[n.Index + 1], Values[n.Index],
                           Values[n.Index + 1], P);
  }
  return true;
}

bool InterpolateAlongPolylines(const TModelPointDynMatrix& Points, const TDoubleDynMatrix& Values,
                               const TModelPoint& P, double& Value) {
  if (Points.size() != Values.size()) return false;
  TNearestElement n;
  DistanceToPolylines(P, Points, true, &n);
  if (n.Part < 0 || n.Index < 0) return false;
  const auto& pts = Points[n.Part];
  const auto& vals = Values[n.Part];
  // Only the nearest row is checked for a value per point, so a mismatch in another row does not
  // fail the call.
  if (pts.size() != vals.size()) return false;
  if (n.IsVertex) {
    Value = vals[n.Index];
    return true;
  }
  // The segment case reads the element after Index, which must still be inside the row.
  if (n.Index + 1 >= static_cast<int32_t>(pts.size())) return false;
  Value = ValueOnSegment(pts[n.Index], pts[n.Index + 1], vals[n.Index], vals[n.Index + 1], P);
  return true;
}

// Turns P - A into the frame of the segment by rotating it through minus phi. For A (1, 1), B (1,
// 11) and P (3, 6), phi is a quarter turn and the difference is (2, 5), so along = 5 and across =
// -2, which is to the right.
bool SegmentPicketOffset(const TModelPoint& A, const TModelPoint& B, const TModelPoint& P,
                         double& Offset, double& Picket) {
  const double phi = SegmentDirection(A, B, false);
  const double c = std::cos(phi), s = std::sin(phi);
  const double dx = P.X - A.X, dy = P.Y - A.Y;
  const double along = dx * c + dy * s;
  const double across = -dx * s + dy * c;
  // Leaves before the assignments, which is what keeps both outputs untouched. Past B they are
  // still written and only the returned answer changes.
  if (along < 0) return false;
  Picket = along;
  Offset = across;
  return along <= ModelDistance(A, B);
}

// ---------------------------------------------------------------------------
// Step angles

void SnapAngleAroundPoint(const TModelPoint& Center, TModelPoint& P, int32_t StepDegrees) {
  // A zero step would never advance the loop below.
  if (StepDegrees <= 0) return;
  const double r = ModelDistance(Center, P);
  if (!std::isfinite(r)) return;
  double bestAngle = 0;
  // Direction 0 is the first candidate, so the loop can start at one step. When the step does not
  // divide 360 the last gap is shorter: a step of 100 tries 0, 100, 200 and 300.
  double best = ModelDistance(PolarPoint(Center, r, 0), P);
  for (int32_t deg = StepDegrees; deg < 360; deg += StepDegrees) {
    const double a = deg * M_PI / 180;
    const double d = ModelDistance(PolarPoint(Center, r, a), P);
    // The strict comparison keeps the smaller angle when two candidates are equally near.
    if (d < best) {
      best = d;
      bestAngle = a;
    }
  }
  const TModelPoint q = PolarPoint(Center, r, bestAngle);
  // P is replaced only by a finite point, so a failed computation leaves the vertex where it was.
  if (std::isfinite(q.X) && std::isfinite(q.Y)) P = q;
}

void SnapAngleToSegment(const TModelPoint& A, const TModelPoint& B, TModelPoint& P,
                        bool AllowReverse, int32_t StepDegrees) {
  if (StepDegrees <= 0) return;
  const double r = ModelDistance(B, P);
  const double phi = SegmentDirection(A, B, false);
  // Without a direction for A → B there is nothing to measure the steps from, so P stays.
  if (!std::isfinite(r) || phi == UndefinedValue) return;
  double best = kBig;
  TModelPoint result = P;
  for (int32_t deg = 0; deg < 360; deg += StepDegrees) {
    const double h = deg * M_PI / 180;
    // A turn of 180 degrees from A → B points back to A. The tolerance in radians is far below one
    // degree (about 0.0175), so no other whole-degree candidate is dropped.
    if (!AllowReverse && std::fabs(h - M_PI) < 0.001) continue;
    // Candidates are counted from phi, not from the X axis. With A (0, 0), B (10, 0), P (5, 1) and
    // a step of 90, the nearest is (4.90, 0) when reversing is allowed; otherwise (10, 5.10) wins
    // over (15.10, 0) and (10, -5.10).
    const TModelPoint q = PolarPoint(B, r, phi + h);
    const double d = ModelDistance(q, P);
    if (d < best) {
      best = d;
      result = q;
    }
  }
  if (std::isfinite(result.X) && std::isfinite(result.Y)) P = result;
}

namespace {

// Null selects ApplicationCtrlDown; CtrlKeyDown reads this pointer anew on each call.
TKeyStateQuery gCtrlQuery = nullptr;

bool ApplicationCtrlDown() {
  // The cast gives null both when no application object exists and when it is a plain
  // QCoreApplication, so the keyboard is asked only in a GUI process.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
  return QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier);
}

}  // namespace

void SetCtrlKeyStateQuery(TKeyStateQuery Query) { gCtrlQuery = Query; }

bool CtrlKeyDown() { return gCtrlQuery ? gCtrlQuery() : ApplicationCtrlDown(); }

void SnapPolylineVertexAngle(TModelPoint* Points, int32_t Count, int32_t Index, bool AllowReverse,
                             int32_t StepDegrees) {
  // The Ctrl query stands last in the chain, so it runs only for a valid vertex.
  if (!Points || Count <= 1 || Index < 0 || Index >= Count || !CtrlKeyDown()) return;
  // From the third vertex on there is a full segment before the moved vertex to measure the angle
  // from.
  if (Index >= 2) {
    SnapAngleToSegment(Points[Index - 2], Points[Index - 1], Points[Index], AllowReverse,
                       StepDegrees);
  } else if (Index == 1) {
    // Vertex 1 has only one vertex before it, so its directions are absolute, counted from +X
    // about vertex 0.
    SnapAngleAroundPoint(Points[0], Points[1], StepDegrees);
  } else if (Count > 2) {
    // The first vertex is treated as the last one of the polyline read backwards: segment 2 → 1
    // gives the direction and vertex 1 is the centre.
    SnapAngleToSegment(Points[2], Points[1], Points[0], AllowReverse, StepDegrees);
  } else {
    SnapAngleAroundPoint(Points[1], Points[0], StepDegrees);
  }
}

void SnapPolylineVertexAngleArray(TModelPointDynArray& Points, int32_t Index, int32_t StepDegrees,
                                  bool AllowReverse) {
  // An empty array passes a count of 0, which the called function turns away before touching the
  // pointer.
  SnapPolylineVertexAngle(Points.data(), static_cast<int32_t>(Points.size()), Index, AllowReverse,
                          StepDegrees);
}

// ---------------------------------------------------------------------------
// Grips

void GripPosition(const TRect& Rect, int32_t Grip, TPoint& Pt) {
  const int32_t L = Rect.Left, T = Rect.Top, R = Rect.Right, B = Rect.Bottom;
  // The sum is formed in 64 bits because two large coordinates could overflow 32. The division
  // truncates toward zero: 10 and 31 give 20, while -31 and -10 give -20.
  const int32_t mx = static_cast<int32_t>((static_cast<int64_t>(L) + R) / 2);
  const int32_t my = static_cast<int32_t>((static_cast<int64_t>(T) + B) / 2);
  switch (Grip) {
    // Sizing grips stand 7 units outside the rectangle, rotation grips 14 units out on both axes,
    // and shear grips 16 units out from one side, level with its end. For the rectangle 10, 20,
    // 31, 41 grip 2 is at (38, 13).
    case 0: Pt = {L - 7, T - 7}; break;
    case 1: Pt = {mx, T - 7}; break;
    case 2: Pt = {R + 7, T - 7}; break;
    case 3: Pt = {R + 7, my}; break;
    case 4: Pt = {R + 7, B + 7}; break;
    case 5: Pt = {mx, B + 7}; break;
    case 6: Pt = {L - 7, B + 7}; break;
    case 7: Pt = {L - 7, my}; break;
    case 8: Pt = {L - 14, T - 14}; break;
    case 9: Pt = {R + 14, T - 14}; break;
    case 10: Pt = {R + 14, B + 14}; break;
    case 11: Pt = {L - 14, B + 14}; break;
    case 12: Pt = {L, T - 16}; break;
    case 13: Pt = {R, T - 16}; break;
    case 14: Pt = {R + 16, T}; break;
    case 15: Pt = {R + 16, B}; break;
    case 16: Pt = {R, B + 16}; break;
    case 17: Pt = {L, B + 16}; break;
    case 18: Pt = {L - 16, B}; break;
    case 19: Pt = {L - 16, T}; break;
    default: break;
  }
}

int32_t GripCursor(int32_t Grip) {
  switch (Grip) {
    // Opposite sizing grips stretch along the same axis and share a cursor; each rotation and
    // shear grip has its own.
    case 0: case 4: return -8;  // north-west to south-east
    case 1: case 5: return -7;  // vertical
    case 2: case 6: return -6;  // north-east to south-west
    case 3: case 7: return -9;  // horizontal
    case 8: return crRotateLeftTop;
    case 9: return crRotateRightTop;
    case 10: return crRotateRightBottom;
    case 11: return crRotateLeftBottom;
    case 12: return crShearTopRight;
    case 13: return crShearTopLeft;
    case 14: return crShearRightDown;
    case 15: return crShearRightUp;
    case 16: return crShearBottomLeft;
    case 17: return crShearBottomRight;
    case 18: return crShearLeftUp;
    case 19: return crShearLeftDown;
    default: return 0;
  }
}

int32_t GripAtPoint(const TRect& Rect, const TPoint& Pt, int32_t Tolerance) {
  // Squared distances are compared, which avoids the square root. With Tolerance 3 a point exactly
  // 3 away has d = 9, which is not below 9, so it misses.
  double best = static_cast<double>(Tolerance) * Tolerance;
  int32_t result = -1;
  // The range ends before the shear grips. At equal distance the lower number stays, because only
  // a strictly smaller distance replaces it.
  for (int32_t g = 0; g <= 11; ++g) {
    TPoint q{};
    GripPosition(Rect, g, q);
    const double dx = static_cast<double>(Pt.X) - q.X, dy = static_cast<double>(Pt.Y) - q.Y;
    const double d = dx * dx + dy * dy;
    if (d < best) {
      best = d;
      result = g;
    }
  }
  return result;
}

void ShuffleList(QList<void*>& L) {
  const qsizetype n = L.size();
  // With two items both passes below would swap the same pair, which restores the original order.
  if (n < 3) return;
  for (qsizetype i = 0; i < n; ++i) {
    qsizetype j = static_cast<qsizetype>(QRandomGenerator::global()->bounded(static_cast<quint64>(n)));
    // An item drawn against itself is paired with its successor instead, wrapping from the last to
    // the first, so each pass really swaps two positions. Swapping neither loses nor duplicates an
    // item.
    if (j == i) j = (j + 1) % n;
    L.swapItemsAt(i, j);
  }
}

int32_t MulDiv(int32_t Number, int32_t Numerator, int32_t Denominator) {
  if (Denominator == 0) return -1;
  int64_t product = int64_t(Number) * Numerator;
  int64_t divisor = Denominator;
  // The sign is moved to the product so that the rounding below deals with a positive divisor; in
  // 64 bits even the smallest 32-bit value can be negated.
  if (divisor < 0) {
    divisor = -divisor;
    product = -product;
  }
  // |product| < 2^62, so adding half the divisor cannot overflow.
  const int64_t q = product >= 0 ? (product + divisor / 2) / divisor : -((-product + divisor / 2) / divisor);
  // The lower limit is symmetric, so -2147483648 is refused as well. A returned -1 can also be a
  // true quotient, so it does not by itself prove failure.
  if (q > 2147483647 || q < -2147483647) return -1;
  return int32_t(q);
}

// ---------------------------------------------------------------------------
// Integration

namespace {

// The 61-point Gauss–Kronrod rule: Kronrod nodes on [0, 1] from the outside
// in (the odd positions are the 30-point Gauss nodes, the last is 0), their
// weights, and the Gauss weights of the odd positions.
constexpr double kXgk[31] = {
    0.999484410050490637571325895705810819,
    0.996893484074649540271630050918695283,
    0.991630996870404594858628366109485725,
    0.983668123279747209970032581605662802,
    0.973116322501126268374693868423706885,
    0.960021864968307512216871025581797663,
    0.944374444748559979415831324037439122,
    0.926200047429274325879324277080474004,
    0.90557330769990779854652255892595832,
    0.88256053579205268154311646253022559,
    0.857205233546061098958658510658943857,
    0.829565762382768397442898119732501916,
    0.799727835821839083013668942322683241,
    0.767777432104826194917977340974503132,
    0.733790062453226804726171131369527646,
    0.697850494793315796932292388026640068,
    0.660061064126626961370053668149270753,
    0.620526182989242861140477556431189299,
    0.579345235826361691756024932172540496,
    0.536624148142019899264169793311072794,
    0.492480467861778574993693061207708796,
    0.447033769538089176780609900322854,
    0.400401254830394392535476211542660634,
    0.352704725530878113471037207089373861,
    0.304073202273625077372677107199256554,
    0.254636926167889846439805129817805108,
    0.20452511668230989143895767100202471,
    0.15386991360858354696379467274325592,
    0.102806937966737030147096751318000592,
    0.0514718425553176958330252131667225737,
    0.0,
};
// Aligned with kXgk by index; each weight serves the node on both sides of the centre, and the
// last one belongs to the centre alone.
constexpr double kWgk[31] = {
    0.00138901369867700762455159122675969968,
    0.00389046112709988405126720184451550328,
    0.00663070391593129217331982636975016813,
    0.00927327965951776342844114689202436042,
    0.0118230152534963417422328988532505929,
    0.0143697295070458048124514324435800102,
    0.0169208891890532726275722894203220924,
    0.0194141411939423811734089510501284559,
    0.0218280358216091922971674857383389934,
    0.0241911620780806013656863707252320268,
    0.0265099548823331016106017093350754144,
    0.0287540487650412928439787853543342111,
    0.0309072575623877624728842529430922726,
    0.0329814470574837260318141910168539275,
    0.0349793380280600241374996707314678751,
    0.0368823646518212292239110656171359677,
    0.0386789456247275929503486515322810503,
    0.0403745389515359591119952797524681142,
    0.0419698102151642461471475412859697578,
    0.0434525397013560693168317281170732581,
    0.0448148001331626631923555516167232438,
    0.0460592382710069881162717355593735806,
    0.0471855465692991539452614781810994865,
    0.0481858617570871291407794922983045926,
    0.0490554345550297788875281653672381736,
    0.0497956834270742063578115693799423285,
    0.0504059214027823468408930856535850289,
    0.0508817958987496064922974730498046919,
    0.0512215478492587721706562826049442083,
    0.0514261285374590259338628792157812598,
    0.0514947294294515675583404336470993075,
};
// Entry k belongs to node 2k + 1 of kXgk. Fifteen weights are enough for 30 points because the
// nodes come in symmetric pairs.
constexpr double kWg[15] = {
    0.00796819249616660561546588347467362245,
    0.0184664683110909591423021319120472691,
    0.0287847078833233693497191796112920436,
    0.038799192569627049596801936446347692,
    0.0484026728305940529029381404228075178,
    0.0574931562176190664817216894020561288,
    0.0659742298821804951281285151159623612,
    0.0737559747377052062682438500221907342,
    0.0807558952294202153546949384605297309,
    0.0868997872010829798023875307151257026,
    0.0921225222377861287176327070876187672,
    0.0963687371746442596394686263518098651,
    0.0995934205867952670627802821035694765,
    0.101762389748405504596428952168554045,
    0.102852652893558840341285636705415044,
};

// One piece of the integration range from A to B, with its integral estimate and the error
// estimate that decides which piece is halved next.
struct TInterval {
  double Error;
  double Value;
  double A;
  double B;
};

// As the heap's ordering this puts the interval with the largest error at the front.
bool LessError(const TInterval& X, const TInterval& Y) { return X.Error < Y.Error; }

// Maps the nodes from [-1, 1] to [A, B] by centre c and half-width h. The centre is evaluated once
// and the other 30 nodes in pairs, 61 calls in all. With B below A, h is negative and so the
// estimate changes sign.
TInterval Rule61(const TIntegrand& F, double A, double B) {
  const double c = (A + B) / 2, h = (B - A) / 2;
  const double fc = F(c);
  double kronrod = fc * kWgk[30];
  double gauss = 0;
  for (int j = 0; j < 30; ++j) {
    const double dx = h * kXgk[j];
    const double sum = F(c - dx) + F(c + dx);
    kronrod += kWgk[j] * sum;
    // The Gauss sum reuses values already computed: j = 1 takes kWg[0] and j = 29 takes kWg[14].
    // The centre is not a node of the 30-point rule, so fc does not enter.
    if (j % 2 == 1) gauss += kWg[j / 2] * sum;
  }
  const double K = kronrod * h, G = gauss * h;
  // The gap between the two rules over the same samples serves as the error estimate; the Kronrod
  // value is the one kept.
  return {std::fabs(G - K), K, A, B};
}

}  // namespace

bool IntegrateAdaptive(const TIntegrand& F, double& Result, int32_t MaxIntervals, double A,
                       double B, double Epsilon) {
  // At least one interval is needed, since the first rule runs whatever MaxIntervals says.
  const int32_t limit = std::max(MaxIntervals, 1);
  std::vector<TInterval> heap;
  heap.reserve(static_cast<size_t>(limit));
  heap.push_back(Rule61(F, A, B));
  double error = heap.front().Error;
  // Each pass removes one interval and adds two, so the heap grows by one and never exceeds the
  // reserved size. A NaN error ends the loop, and the final comparison then reports no
  // convergence.
  while (error >= Epsilon && static_cast<int32_t>(heap.size()) < limit) {
    // pop_heap only moves the worst interval to the back; it has to run before back and pop_back.
    std::pop_heap(heap.begin(), heap.end(), LessError);
    const TInterval worst = heap.back();
    heap.pop_back();
    // The total is kept up to date by taking out the parent's error and adding those of its
    // halves, instead of summing the heap on each pass.
    error -= worst.Error;
    const double m = (worst.A + worst.B) / 2;
    for (const TInterval& half : {Rule61(F, worst.A, m), Rule61(F, m, worst.B)}) {
      heap.push_back(half);
      std::push_heap(heap.begin(), heap.end(), LessError);
      error += half.Error;
    }
  }
  double sum = 0;
  for (const TInterval& i : heap) sum += i.Value;
  // Assigned only at the end, so an exception from F leaves the caller's Result unchanged.
  Result = sum;
  return error < Epsilon;
}

double Integrate(const TIntegrand& F, double A, double B) {
  double result = 0;
  // With a limit of 1 the loop never halves anything, so Epsilon affects only the answer, which is
  // dropped here.
  IntegrateAdaptive(F, result, 1, A, B, 1e-20);
  return result;
}

}  // namespace tavex
