-- Power transformers and their tap changers: the row every transformer and
-- linear regulator keeps in "Трансформатор", the row of its kind (two-winding,
-- three-winding, split-winding, auto-transformer, linear regulator) and the
-- row of each tap changer in "Регулятор_Кт". Each row is keyed on its
-- object's id and goes with the object's row in "Объект". The columns "Iхх"
-- and "Uк" begin with a Latin letter.

CREATE TABLE IF NOT EXISTS Регулятор_Кт (
  Код_регулятора                integer PRIMARY KEY REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  Код_типа_переключателя        integer,
  Код_марки_масла               integer,
  Код_исполнения_регулятора     integer,
  Код_метода_регулирования      integer,
  Зона_нечувствительности       double precision,
  Выдержка_времени              double precision,
  Код_типа_регулируемой_обмотки integer,
  Код_типа_регулирования        integer,
  Плавное_регулирование         boolean,
  Число_раб_полож               integer,
  Раб_полож                     integer,
  Соответствие_отпаек           varchar(2000)
);

CREATE INDEX IF NOT EXISTS Регулятор_Кт_обмотка ON Регулятор_Кт (Код_типа_регулируемой_обмотки);

CREATE TABLE IF NOT EXISTS Трансформатор (
  Код_трансформатора           integer PRIMARY KEY REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  Snom                         double precision,
  Код_типа_фундамента          integer,
  Код_типа_газозащиты          integer,
  TemperatureControllerTypeID1 integer,
  TemperatureControllerTypeID2 integer,
  IPProtectionLevel            varchar(50),
  HeatResistanceClassID        integer,
  Код_марки_масла              integer,
  Собственных_нужд             boolean,
  ВН_число_переключ_плюс       integer,
  ВН_число_переключ_минус      integer,
  ВН_процент_отпайки_плюс      double precision,
  ВН_процент_отпайки_минус     double precision,
  Inom_ВН                      double precision,
  Inom_НН                      double precision
);

CREATE TABLE IF NOT EXISTS Двухобмоточный_трансформатор (
  Код_трансформатора      integer PRIMARY KEY REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  Код_типа_трансформатора integer,
  Iхх                     double precision,
  Uк                      double precision,
  Потери_ХХ               double precision,
  Потери_КЗ               double precision,
  Код_схемы_отпаек        integer,
  WindingGroupID          integer
);

CREATE TABLE IF NOT EXISTS Трехобмоточный_трансформатор (
  Код_трансформатора       integer PRIMARY KEY REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  Код_типа_трансформатора  integer,
  Iхх                      double precision,
  Код_схемы_отпаек         integer,
  WindingGroupID           integer,
  Uк_ВН_СН                 double precision,
  Uк_ВН_НН                 double precision,
  Uк_СН_НН                 double precision,
  Потери_КЗ_ВН_СН          double precision,
  Потери_КЗ_ВН_НН          double precision,
  Потери_КЗ_СН_НН          double precision,
  СН_число_переключ_плюс   integer,
  СН_число_переключ_минус  integer,
  СН_процент_отпайки_плюс  double precision,
  СН_процент_отпайки_минус double precision,
  Inom_СН                  double precision,
  Потери_ХХ                double precision
);

-- The split winding's two low-voltage windings take the places of the
-- medium and low sides; it stores no medium-side taps.
CREATE TABLE IF NOT EXISTS Трансформатор_расщ_обм (
  Код_трансформатора      integer PRIMARY KEY REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  Код_типа_трансформатора integer,
  Iхх                     double precision,
  Код_схемы_отпаек        integer,
  WindingGroupID          integer,
  Uк_ВН_НН1               double precision,
  Uк_ВН_НН2               double precision,
  Uк_НН1_НН2              double precision,
  Потери_КЗ_ВН_НН1        double precision,
  Потери_КЗ_ВН_НН2        double precision,
  Потери_КЗ_НН1_НН2       double precision,
  Inom_НН1                double precision,
  Потери_ХХ               double precision
);

CREATE TABLE IF NOT EXISTS Автотрансформатор (
  Код_трансформатора       integer PRIMARY KEY REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  Код_типа_трансформатора  integer,
  Iхх                      double precision,
  Код_схемы_отпаек         integer,
  WindingGroupID           integer,
  Uк_ВН_СН                 double precision,
  Uк_ВН_НН                 double precision,
  Uк_СН_НН                 double precision,
  Потери_КЗ_ВН_СН          double precision,
  Потери_КЗ_ВН_НН          double precision,
  Потери_КЗ_СН_НН          double precision,
  СН_число_переключ_плюс   integer,
  СН_число_переключ_минус  integer,
  СН_процент_отпайки_плюс  double precision,
  СН_процент_отпайки_минус double precision,
  Inom_СН                  double precision,
  Потери_ХХ                double precision
);

CREATE TABLE IF NOT EXISTS Линейный_регулятор (
  Код_трансформатора        integer PRIMARY KEY REFERENCES Объект (Код_объекта) ON DELETE CASCADE,
  Код_типа_трансформатора   integer,
  Коэффициент_трансформации integer,
  Потери_ХХ_min             double precision,
  Потери_ХХ_max             double precision,
  Потери_КЗ                 double precision,
  Iхх_min                   double precision,
  Iхх_max                   double precision
);
