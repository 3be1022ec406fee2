/*
 * Keeps two constant tables of earth surfaces, each built on the first call of its accessor, and
 * maps bare axis lengths back to a position in them. The lookups go through the same accessors, so
 * the index they return fits the list a caller reads. Both scan linearly from entry 1, and the
 * order of the rows decides which one wins if several match.
 */
#include "framework/projections/reference_surfaces.h"

#include <cmath>

namespace tavex {

const QList<TReferenceSphere>& ReferenceSpheres() {
  // Built once, on the first call; later calls return the same list, so references to its entries
  // stay good until static destruction at exit.
  static const QList<TReferenceSphere> Table = {
      {6378245, QStringLiteral("Задаваемая сфера")},
      {6371000, QStringLiteral("Сфера 1940")},
      {6370997, QStringLiteral("Номинал. сфера Земли")},
  };
  return Table;
}

// Rows 1 and 2 are spheres written with equal axes, at the same positions as in the sphere table.
const QList<TReferenceEllipsoid>& ReferenceEllipsoids() {
  // A new row belongs at the end: inserting one earlier shifts the indices after it, and stored
  // projections would then pick another ellipsoid.
  static const QList<TReferenceEllipsoid> Table = {
      {6378245, 6356863.0188, QStringLiteral("Задаваемый эллипсоид"), {}},
      {6371000, 6371000, QStringLiteral("Сфера 1940"), {}},
      {6370997, 6370997, QStringLiteral("Номинал. сфера Земли"), {}},
      {6378245, 6356863.0188, QStringLiteral("Красовского (1940)"),
       QStringLiteral("Россия, СНГ, Восточная Европа, Антарктида")},
      {6378165, 6356783.287, QStringLiteral("WGS 60"), {}},
      {6378145, 6356759.769356, QStringLiteral("WGS 66"), {}},
      {6378135, 6356750.519915, QStringLiteral("WGS 72"), {}},
      {6378160, 6356774.516, QStringLiteral("GRS 1967"), {}},
      {6378137, 6356752.31414, QStringLiteral("GRS 1980"),
       QStringLiteral("Аляска, Ц. Америка, Мексика, США, Канада")},
      {6378137, 6356752.314245, QStringLiteral("WGS 84"), {}},
      {6378136, 6356751.3016, QStringLiteral("SGS 85"), {}},
      {6378136, 6356751, QStringLiteral("П390"), QStringLiteral("Россия")},
      {6378388, 6356911.94613, QStringLiteral("Междунар. 1909 (Хейфорда)"),
       QStringLiteral("Европа, Азия, Ю. Америка, Антарктида")},
      {6378157.5, 6356772.2, QStringLiteral("Новый междунар. 1967"), {}},
      {6377276.3452, 6356075.4133, QStringLiteral("Эвереста 1830"),
       QStringLiteral("Индия, Пакистан, Непал, Шри-Ланка")},
      {6377301.243, 6356100.2284, QStringLiteral("Эвереста 1956"), QStringLiteral("Индия, Непал")},
      {6378160, 6356774.719, QStringLiteral("Австрал-ий Эвереста 1956"),
       QStringLiteral("Австралия")},
      {6377295.664, 6356094.6679, QStringLiteral("Эвереста 1969"), {}},
      {6377298.556, 6356097.5503, QStringLiteral("Эвереста (Сабах&Саравак)"), {}},
      {6377304.063, 6356103.039, QStringLiteral("Модиф. Эвереста"), {}},
      {6378160, 6356774.7192, QStringLiteral("Южно-Американский 1969"),
       QStringLiteral("Южная Америка")},
      {6377397.155, 6356078.96284, QStringLiteral("Бесселя 1841"), QStringLiteral("Европа, Азия")},
      {6377483.865, 6356165.383, QStringLiteral("Бесселя (Намибия)"), QStringLiteral("Намибия")},
      {6378249.145, 6356514.86955, QStringLiteral("Кларка II (1880)"),
       QStringLiteral("Африка, Барбадос, Израль, Йордан, Иран, Ямайка")},
      {6378206.4, 6356583.8, QStringLiteral("Кларка I (1866)"), QStringLiteral("С. и Ц. Америка")},
      {6377491, 6356185, QStringLiteral("Эйри 1830"), QStringLiteral("Великобритания, Ирландия")},
      {6377563.396, 6356256.909, QStringLiteral("Эйри (№1)"), QStringLiteral("Великобритания")},
      {6377340.199, 6356034, QStringLiteral("Модиф. Эйри (№2)"), QStringLiteral("Ирландия")},
      {6377340.189, 6356034.4479, QStringLiteral("Модиф. Эйри 1849"), QStringLiteral("Ирландия")},
      {6377341.89, 6356036.143, QStringLiteral("Модиф. Эйри"), QStringLiteral("Ирландия")},
      {6376896, 6355834.8467, QStringLiteral("Волбека"), {}},
      {6378270, 6356794.343479, QStringLiteral("Хока"), {}},
      {6378166, 6356784.283666, QStringLiteral("Меркьюри 1960"), {}},
      {6378166, 6356784.2836, QStringLiteral("Фишера 1960"), {}},
      {6378155, 6356773.3205, QStringLiteral("Модиф. Фишера 1960 (Юж.-Аз.)"),
       QStringLiteral("Южная Азия")},
      {6378150, 6356768.3372, QStringLiteral("Фишера 1968"), {}},
      {6378150, 6356768.337303, QStringLiteral("Модиф. Меркьюри 1960"), {}},
      {6378200, 6356818.169628, QStringLiteral("Гелмерта"), {}},
  };
  return Table;
}

// A NaN or infinite radius fails the comparison in every row and so gives 0.
int FindReferenceSphere(double R) {
  const auto& Table = ReferenceSpheres();
  // Starting at 0 would let the user-defined row take part in the match: 6378245 equals its
  // initial radius, yet is no built-in sphere.
  for (int I = 1; I < Table.size(); ++I)
    if (std::fabs(Table[I].R - R) <= 1e-6) return I;
  // Still a valid index, so the caller can use the result on the table without a check.
  return 0;
}

// Both axes must match in the same row, since many rows share A and differ only in B.
int FindReferenceEllipsoid(double A, double B) {
  const auto& Table = ReferenceEllipsoids();
  // The tolerance absorbs rounding yet separates close rows: for 6378137 and 6356752.314245, row 8
  // (GRS 1980) is about 0.0001 off in B, so the scan goes on to row 9 (WGS 84). Krasovsky's axes
  // give 3, not the identical row 0.
  for (int I = 1; I < Table.size(); ++I)
    if (std::fabs(Table[I].A - A) <= 1e-6 && std::fabs(Table[I].B - B) <= 1e-6) return I;
  return 0;
}

}  // namespace tavex
