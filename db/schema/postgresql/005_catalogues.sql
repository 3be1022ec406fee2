-- The catalogue (reference) tables: one row per type of equipment, line
-- material, work kind, party and so on, each keyed by an integer code. The
-- catalogue loaders read a row into a type-library record and the dictionary
-- parameter lists name the columns for automation clients, so every column
-- has the type its record field or list entry reads back as: text varchar,
-- double double precision, integer integer, WordBool boolean, date-time
-- timestamp.
--
-- "Справочник_типов_объектов" is made with the object types.

CREATE TABLE Справочник_масляных_выключателей (
  Код_типа_выключателя  serial PRIMARY KEY,
  Описание              varchar(255),
  Unom                  double precision,
  Inom                  double precision,
  Iпред_ампл            double precision,
  Iпред_действ          double precision,
  Iвкл_ампл             double precision,
  Iвкл_действ           double precision,
  Iоткл                 double precision,
  Iтерм                 double precision,
  Время_терм            double precision,
  Время_откл            double precision,
  Время_вкл             double precision,
  Тип_привода           varchar(255),
  Ширина                double precision,
  Глубина               double precision,
  Высота                double precision,
  Масса_масла           double precision,
  Является_маломасляным boolean,
  Период_капремонта     integer,
  Период_текремонта     integer,
  Общ_пред_ВО           integer,
  Общ_пред_ВО_под_нагр  integer
);

CREATE TABLE Справочник_вакуумных_выключателей (
  Код_типа_выключателя   serial PRIMARY KEY,
  Описание               varchar(255),
  Unom                   double precision,
  Inom                   double precision,
  Iпред_ампл             double precision,
  Iпред_действ           double precision,
  Iвкл_ампл              double precision,
  Iвкл_действ            double precision,
  Iоткл                  double precision,
  Iтерм                  double precision,
  Время_терм             double precision,
  Время_откл             double precision,
  Время_вкл              double precision,
  Тип_привода            varchar(255),
  Ширина                 double precision,
  Глубина                double precision,
  Высота                 double precision,
  Период_капремонта      integer,
  Период_текремонта      integer,
  Общ_пред_ВО            integer,
  Общ_пред_ВО_под_нагр   integer,
  Полная_масса           double precision,
  U_н_р                  double precision,
  I_электродинамич       double precision,
  Механическая_стойкость integer,
  Срок_службы            integer
);

CREATE TABLE Справочник_воздушных_выключателей (
  Код_типа_выключателя serial PRIMARY KEY,
  Описание             varchar(255),
  Unom                 double precision,
  Inom                 double precision,
  Iпред_ампл           double precision,
  Iпред_действ         double precision,
  Iвкл_ампл            double precision,
  Iвкл_действ          double precision,
  Iоткл                double precision,
  Iтерм                double precision,
  Время_терм           double precision,
  Время_откл           double precision,
  Время_вкл            double precision,
  Тип_привода          varchar(255),
  Ширина               double precision,
  Глубина              double precision,
  Высота               double precision,
  Период_капремонта    integer,
  Период_текремонта    integer,
  Общ_пред_ВО          integer,
  Общ_пред_ВО_под_нагр integer,
  Полная_масса         double precision,
  Расход_воздуха       double precision,
  Ном_давление         double precision
);

CREATE TABLE Справочник_элегазовых_выключателей (
  Код_типа_выключателя serial PRIMARY KEY,
  Описание             varchar(255),
  Unom                 double precision,
  Inom                 double precision,
  Iпред_ампл           double precision,
  Iпред_действ         double precision,
  Iвкл_ампл            double precision,
  Iвкл_действ          double precision,
  Iоткл                double precision,
  Iтерм                double precision,
  Время_терм           double precision,
  Время_откл           double precision,
  Время_вкл            double precision,
  Тип_привода          varchar(255),
  Ширина               double precision,
  Глубина              double precision,
  Высота               double precision,
  Период_капремонта    integer,
  Период_текремонта    integer,
  Общ_пред_ВО          integer,
  Общ_пред_ВО_под_нагр integer,
  Полная_масса         double precision,
  Масса_элегаза        double precision
);

CREATE TABLE Справочник_выключателей_нагрузки (
  Код_типа_выключателя   serial PRIMARY KEY,
  Описание               varchar(255),
  Unom                   double precision,
  Inom                   double precision,
  Iпред_ампл             double precision,
  Iпред_действ           double precision,
  Iвкл_ампл              double precision,
  Iвкл_действ            double precision,
  Iоткл                  double precision,
  Iтерм                  double precision,
  Время_терм             double precision,
  Время_откл             double precision,
  Время_вкл              double precision,
  Тип_привода            varchar(255),
  Ширина                 double precision,
  Глубина                double precision,
  Высота                 double precision,
  Период_капремонта      integer,
  Период_текремонта      integer,
  Общ_пред_ВО            integer,
  Общ_пред_ВО_под_нагр   integer,
  Масса                  double precision,
  Колич_откл_токов_актив integer,
  Колич_откл_токов_хол   integer
);

CREATE TABLE Справочник_электромагнитных_выключателей (
  Код_типа_выключателя serial PRIMARY KEY,
  Описание             varchar(255),
  Unom                 double precision,
  Inom                 double precision,
  Iпред_ампл           double precision,
  Iпред_действ         double precision,
  Iвкл_ампл            double precision,
  Iвкл_действ          double precision,
  Iоткл                double precision,
  Iтерм                double precision,
  Время_терм           double precision,
  Время_откл           double precision,
  Время_вкл            double precision,
  Тип_привода          varchar(255),
  Ширина               double precision,
  Глубина              double precision,
  Высота               double precision,
  Период_капремонта    integer,
  Период_текремонта    integer,
  Общ_пред_ВО          integer,
  Общ_пред_ВО_под_нагр integer,
  Масса                double precision
);

CREATE TABLE Спр_автоматических_выкл (
  Код_типа_выключателя   serial PRIMARY KEY,
  Описание               varchar(255),
  Unom                   double precision,
  Inom                   double precision,
  Тип_привода            varchar(255),
  Период_капремонта      integer,
  Период_текремонта      integer,
  Общ_пред_ВО            integer,
  Общ_пред_ВО_под_нагр   integer,
  Число_полюсов          integer,
  Вид_расц_в_зоне_перегр varchar(255),
  Вид_расц_в_зоне_КЗ     varchar(255),
  Номинальный_ток_расц   double precision,
  Время_1_05_Inom        double precision,
  Время_6_Inom           double precision,
  Время_в_зоне_КЗ        double precision,
  Пред_откл_способность  double precision
);

CREATE TABLE Справочник_трехобм_тр (
  Код_типа_трансформатора serial PRIMARY KEY,
  Описание                varchar(255),
  Snom                    double precision,
  Код_класса_напряжения   integer,
  Unom_ВН                 double precision,
  Unom_СН                 double precision,
  Unom_НН                 double precision,
  Uк_ВН_СН                double precision,
  Uк_ВН_НН                double precision,
  Uк_СН_НН                double precision,
  Потери_КЗ_ВН_СН         double precision,
  Потери_КЗ_ВН_НН         double precision,
  Потери_КЗ_СН_НН         double precision,
  Iхх                     double precision,
  Потери_ХХ               double precision,
  Ширина                  double precision,
  Высота                  double precision,
  Длина                   double precision,
  Полная_масса            double precision,
  Масса_масла             double precision,
  Масса_выемной_части     double precision,
  Трансп_масса            double precision,
  ClimaticAllocationID    integer,
  Является_однофазным     boolean,
  Период_капремонта       integer,
  Период_текремонта       integer
);

CREATE TABLE Справочник_тр_расщ_обм (
  Код_типа_трансформатора serial PRIMARY KEY,
  Описание                varchar(255),
  Snom                    double precision,
  Код_класса_напряжения   integer,
  Unom_ВН                 double precision,
  Unom_НН1                double precision,
  Unom_НН2                double precision,
  Uк_ВН_НН1               double precision,
  Uк_ВН_НН2               double precision,
  Uк_НН1_НН2              double precision,
  Потери_КЗ_ВН_НН1        double precision,
  Потери_КЗ_ВН_НН2        double precision,
  Потери_КЗ_НН1_НН2       double precision,
  Iхх                     double precision,
  Потери_ХХ               double precision,
  Ширина                  double precision,
  Высота                  double precision,
  Длина                   double precision,
  Полная_масса            double precision,
  Масса_масла             double precision,
  Масса_выемной_части     double precision,
  Трансп_масса            double precision,
  ClimaticAllocationID    integer,
  Является_однофазным     boolean,
  Период_капремонта       integer,
  Период_текремонта       integer
);

CREATE TABLE Справочник_автотрансформаторов (
  Код_типа_трансформатора serial PRIMARY KEY,
  Описание                varchar(255),
  Snom                    double precision,
  Код_класса_напряжения   integer,
  Unom_ВН                 double precision,
  Unom_СН                 double precision,
  Unom_НН                 double precision,
  Uк_ВН_СН                double precision,
  Uк_ВН_НН                double precision,
  Uк_СН_НН                double precision,
  Потери_КЗ_ВН_СН         double precision,
  Потери_КЗ_ВН_НН         double precision,
  Потери_КЗ_СН_НН         double precision,
  Iхх                     double precision,
  Потери_ХХ               double precision,
  Ширина                  double precision,
  Высота                  double precision,
  Длина                   double precision,
  Полная_масса            double precision,
  Масса_масла             double precision,
  Масса_выемной_части     double precision,
  Трансп_масса            double precision,
  ClimaticAllocationID    integer,
  Является_однофазным     boolean,
  Период_капремонта       integer,
  Период_текремонта       integer
);

CREATE TABLE Спр_отпаек_двухобм_тр (
  Код_схемы_отпаек         serial PRIMARY KEY,
  Описание                 varchar(255),
  Код_типа_трансформатора  integer,
  ВН_число_переключ_плюс   integer,
  ВН_число_переключ_минус  integer,
  ВН_процент_отпайки_плюс  double precision,
  ВН_процент_отпайки_минус double precision
);

CREATE TABLE Спр_отпаек_трехобм_тр (
  Код_схемы_отпаек         serial PRIMARY KEY,
  Описание                 varchar(255),
  Код_типа_трансформатора  integer,
  ВН_число_переключ_плюс   integer,
  ВН_число_переключ_минус  integer,
  ВН_процент_отпайки_плюс  double precision,
  ВН_процент_отпайки_минус double precision,
  СН_число_переключ_плюс   integer,
  СН_число_переключ_минус  integer,
  СН_процент_отпайки_плюс  double precision,
  СН_процент_отпайки_минус double precision
);

CREATE TABLE Спр_отпаек_тр_расщ_обм (
  Код_схемы_отпаек         serial PRIMARY KEY,
  Описание                 varchar(255),
  Код_типа_трансформатора  integer,
  ВН_число_переключ_плюс   integer,
  ВН_число_переключ_минус  integer,
  ВН_процент_отпайки_плюс  double precision,
  ВН_процент_отпайки_минус double precision
);

CREATE TABLE Спр_отпаек_автотранс (
  Код_схемы_отпаек         serial PRIMARY KEY,
  Описание                 varchar(255),
  Код_типа_трансформатора  integer,
  ВН_число_переключ_плюс   integer,
  ВН_число_переключ_минус  integer,
  ВН_процент_отпайки_плюс  double precision,
  ВН_процент_отпайки_минус double precision,
  СН_число_переключ_плюс   integer,
  СН_число_переключ_минус  integer,
  СН_процент_отпайки_плюс  double precision,
  СН_процент_отпайки_минус double precision
);

CREATE TABLE Справочник_разъединителей (
  Код_типа_разъединителя serial PRIMARY KEY,
  Описание               varchar(255),
  Unom                   double precision,
  Inom                   double precision,
  Iпред_ампл_гл_нож      double precision,
  Iпред_ампл_заземл_нож  double precision,
  Iтерм_гл_нож           double precision,
  Iтерм_заземл_нож       double precision,
  Время_терм_гл_нож      double precision,
  Время_терм_заземл_нож  double precision,
  Время_вкл              double precision,
  Время_откл             double precision,
  Время_откл_голол       double precision,
  Тип_привода_гл_нож     varchar(255),
  Тип_привода_заземл_нож varchar(255),
  Масса_аппарата         double precision,
  Масса_привода          double precision,
  Период_капремонта      integer,
  Период_текремонта      integer
);

CREATE TABLE Справочник_рубильников (
  Код_рубильника              serial PRIMARY KEY,
  Описание                    varchar(255),
  Inom                        double precision,
  Iэлектродинамич             double precision,
  Термич_стойкость_односекунд double precision,
  Термич_стойкость_двухсекунд double precision,
  Масса                       double precision,
  Unom                        double precision
);

CREATE TABLE Справочник_контакторов (
  Код_контактора            serial PRIMARY KEY,
  Описание                  varchar(255),
  Unom                      double precision,
  Inom                      double precision,
  Износостойкость_мех       double precision,
  Износостойкость_коммутац  double precision,
  Масса                     double precision,
  Время_вкл                 double precision,
  Время_откл                double precision,
  Допустимая_частота_срабат integer
);

CREATE TABLE Справочник_магнитных_пускателей (
  Код_магнитного_пускателя serial PRIMARY KEY,
  Описание                 varchar(255),
  Unom                     double precision,
  Масса                    double precision,
  Износостойкость_механич  double precision,
  Износостойкость_коммутац double precision,
  Inom                     double precision
);

CREATE TABLE Справочник_типов_приводов (
  Код_типа_привода serial PRIMARY KEY,
  Описание         varchar(255),
  Uном             double precision,
  Iном             double precision,
  Iопер            double precision
);

CREATE TABLE Справочник_типов_предохранителей (
  Код_типа_предохранителя serial PRIMARY KEY,
  Описание                varchar(255),
  Unom                    double precision,
  Uраб_max                double precision,
  Inom                    double precision,
  Inom_вст                double precision,
  Inom_пат                double precision,
  Iоткл_nom               double precision,
  Iоткл_min               double precision,
  Iоткл_max               double precision,
  Масса                   double precision,
  Масса_заземл_элемента   double precision,
  Код_типа_контакта       integer,
  Код_типа_патрона        integer,
  Код_типа_изолятора      integer
);

CREATE TABLE Спр_контактов_предохранителей (
  Код_типа_контакта     serial PRIMARY KEY,
  Описание              varchar(255),
  Код_класса_напряжения integer,
  Масса                 double precision,
  Высота                double precision,
  Ширина                double precision,
  ClimaticAllocationID  integer
);

CREATE TABLE Спр_патронов_предохранителей (
  Код_типа_патрона      serial PRIMARY KEY,
  Описание              varchar(255),
  Код_класса_напряжения double precision,
  Inom                  double precision,
  Inom_откл             double precision,
  Длина                 double precision,
  Диаметр               double precision,
  Масса                 double precision,
  ClimaticAllocationID  integer
);

CREATE TABLE Справочник_типов_разрядников (
  Код_типа_разрядника          serial PRIMARY KEY,
  Описание                     varchar(255),
  Unom                         double precision,
  Umax                         double precision,
  Uпробивное_min               double precision,
  Uпробивное_max               double precision,
  Uпробивное_имп               double precision,
  Удельная_энергия             double precision,
  Высота                       double precision,
  Длина_пути_утеч              double precision,
  Макс_амплитуда_импульса      double precision,
  Ток_проводимости             double precision,
  Классификационное_напряжение double precision,
  Uостаточное_125              double precision,
  Uостаточное_250              double precision,
  Uостаточное_500              double precision,
  Uостаточное_2500             double precision,
  Uостаточное_3000             double precision,
  Uостаточное_5000             double precision,
  Uостаточное_10000            double precision,
  Масса                        double precision,
  Inom                         double precision,
  Является_однофазным          boolean
);

CREATE TABLE Справочник_высокочастотных_заградителей (
  Код_типа_заградителя serial PRIMARY KEY,
  Описание             varchar(255),
  Umin                 double precision,
  Umax                 double precision,
  Inom                 double precision,
  Индуктивность        double precision,
  Частоты_заграждения  varchar(255),
  Масса                double precision
);

CREATE TABLE Справочник_конденсаторов (
  Код_конденсатора         serial PRIMARY KEY,
  Описание                 varchar(255),
  Unom                     double precision,
  Snom                     double precision,
  Емкость                  double precision,
  Коэфф_перегруз_по_напряж double precision,
  Высота_с_изолятором      double precision,
  Масса                    double precision,
  Период_капремонта        integer,
  Период_текремонта        integer
);

CREATE TABLE Справочник_заземляющих_дугогосящих_реакторов (
  Код_типа_реактора serial PRIMARY KEY,
  Описание          varchar(255),
  Snom              double precision,
  Uсети             double precision,
  Uреакт            double precision,
  Пред_регулир_нижн double precision,
  Пред_регулир_верх double precision,
  Высота            double precision,
  Длина             double precision,
  Ширина            double precision,
  Масса             double precision,
  Период_капремонта integer,
  Период_текремонта integer
);

CREATE TABLE Справочник_токоограничивающих_реакторов (
  Код_типа_реактора    serial PRIMARY KEY,
  Описание             varchar(255),
  Unom                 double precision,
  Inom                 double precision,
  Xnom                 double precision,
  Xnom_последов        double precision,
  Xnom_встреч          double precision,
  Ном_коэф_связи       double precision,
  Потери               double precision,
  Iэлектродинам        double precision,
  Iэлектродинам_встреч double precision,
  Iтерм                double precision,
  tтерм                double precision,
  Диаметр              double precision,
  Высота               double precision,
  Масса                double precision,
  Период_капремонта    integer,
  Период_текремонта    integer
);

CREATE TABLE Справочник_шунтирующих_реакторов (
  Код_типа_реактора serial PRIMARY KEY,
  Описание          varchar(255),
  Unom              double precision,
  Snom              double precision,
  Потери            double precision,
  Масса             double precision,
  Период_капремонта integer,
  Период_текремонта integer
);

CREATE TABLE Справочник_типов_УРЗА (
  Код_типа_УРЗА serial PRIMARY KEY,
  Описание      varchar(255),
  Примечание    varchar(255),
  Подтип        integer
);

CREATE TABLE Спр_групп_ТО_УРЗА (
  Код_группы_ТО serial PRIMARY KEY,
  Наименование  varchar(255),
  Описание      varchar(255),
  Длина_цикла   integer,
  Первый_цикл   varchar(255),
  Обычный_цикл  varchar(255)
);

CREATE TABLE Справочник_типов_коммутаций (
  Код_типа_коммутации serial PRIMARY KEY,
  Описание            varchar(255),
  Для_включения       boolean
);

CREATE TABLE Справочник_типов_контактов (
  Код_типа_контакта serial PRIMARY KEY,
  Описание          varchar(255),
  Для_вводов        boolean
);

CREATE TABLE Справочник_двухобм_тр (
  Код_типа_трансформатора serial PRIMARY KEY,
  Описание                varchar(255),
  Snom                    double precision,
  Unom_ВН                 double precision,
  Unom_НН                 double precision,
  Код_класса_напряжения   integer,
  Uk                      double precision,
  Iхх                     double precision,
  Потери_ХХ               double precision,
  Потери_КЗ               double precision,
  Длина                   double precision,
  Высота                  double precision,
  Ширина                  double precision,
  Полная_масса            double precision,
  Масса_выемной_части     double precision,
  Масса_масла             double precision,
  ClimaticAllocationID    integer,
  Является_однофазным     boolean,
  Период_капремонта       integer,
  Период_текремонта       integer
);

CREATE TABLE Справочник_линейных_регуляторов (
  Код_типа_трансформатора serial PRIMARY KEY,
  Описание                varchar(255),
  Snom                    double precision,
  Вольтодобавочный        boolean,
  Unom_ВН                 double precision,
  Unom_НН                 double precision,
  Unom_рег_обм_плюс       double precision,
  Unom_рег_обм_минус      double precision,
  Inom_рег_обм            double precision,
  Потери_ХХ_min           double precision,
  Потери_ХХ_max           double precision,
  Потери_КЗ               double precision,
  Ukmin                   double precision,
  Ukmax                   double precision,
  Iхх_min                 double precision,
  Iхх_max                 double precision,
  Длина                   double precision,
  Ширина                  double precision,
  Высота                  double precision,
  Масса                   double precision,
  Масса_выемной_части     double precision,
  Масса_масла             double precision,
  Является_однофазным     boolean,
  Код_класса_напряжения   integer,
  Период_капремонта       integer,
  Период_текремонта       integer
);

CREATE TABLE Справочник_марок_масла (
  Код_марки_масла      serial PRIMARY KEY,
  Описание             varchar(255),
  Unom_min             double precision,
  Unom_max             double precision,
  Uпробивное_сух       double precision,
  Uпробивное_зал       double precision,
  Uпробивное_экс       double precision,
  мех_примеси_сух      double precision,
  мех_примеси_зал      double precision,
  мех_примеси_экс      double precision,
  рН_КОН_сух           double precision,
  рН_КОН_зал           double precision,
  рН_КОН_экс           double precision,
  рН_водораств_сух     double precision,
  рН_водораств_зал     double precision,
  рН_водораств_экс     double precision,
  tg_потерь_сух        double precision,
  tg_потерь_зал        double precision,
  tg_потерь_экс        double precision,
  Натровая_проба_сух   double precision,
  Натровая_проба_зал   double precision,
  Натровая_проба_экс   double precision,
  Осадок_окисления_сух double precision,
  Осадок_окисления_зал double precision,
  Осадок_окисления_экс double precision,
  Влага_сух            double precision,
  Влага_зал            double precision,
  Влага_экс            double precision,
  Газосодержание_сух   double precision,
  Газосодержание_зал   double precision,
  Газосодержание_экс   double precision,
  Твспышки_сух         double precision,
  Твспышки_зал         double precision,
  Твспышки_экс         double precision,
  Тзастывания_сух      double precision,
  Тзастывания_зал      double precision,
  Тзастывания_экс      double precision
);

CREATE TABLE Справочник_маслонаполненных_вводов (
  Код_маслонаполненного_ввода serial PRIMARY KEY,
  Описание                    varchar(255),
  Код_класса_напряжения       integer
);

CREATE TABLE Справочник_монолитных_вводов (
  Код_монолитного_ввода serial PRIMARY KEY,
  Описание              varchar(255)
);

CREATE TABLE Справочник_типов_радиаторов (
  Код_типа_радиатора serial PRIMARY KEY,
  Форма              varchar(255),
  Исполнение         varchar(255),
  Количество_труб    integer,
  Высота             double precision,
  МО                 double precision,
  Площадь            double precision
);

CREATE TABLE Справочник_типов_маслонасосов (
  Код_типа_маслонасоса serial PRIMARY KEY,
  Описание             varchar(255),
  Напор                double precision,
  Расход               double precision,
  Snom                 double precision,
  Частота_вращения     double precision,
  Ширина               double precision,
  Высота               double precision,
  Длина                double precision,
  Масса                double precision
);

CREATE TABLE Справочник_типов_вентиляторов (
  Код_типа_вентилятора serial PRIMARY KEY,
  Описание             varchar(255),
  Напор                double precision,
  Расход               double precision,
  Snom                 double precision,
  Частота_вращения     double precision
);

CREATE TABLE Справочник_типов_маслоочистителей (
  Код_типа_маслоочистителя serial PRIMARY KEY,
  Описание                 varchar(255),
  Производительность       double precision,
  Snom                     double precision,
  Частота_вращения         double precision,
  Ширина                   double precision,
  Высота                   double precision,
  Длина                    double precision,
  Масса                    double precision
);

CREATE TABLE Справочник_типов_устройств_охлаждения (
  Код_типа_устройства_охлаждения serial PRIMARY KEY,
  Описание                       varchar(255),
  Тепловой_поток                 double precision,
  Расход_масла                   double precision,
  Расход_воды                    double precision,
  Расход_воздуха                 double precision,
  Ширина                         double precision,
  Высота                         double precision,
  Длина                          double precision,
  Масса                          double precision
);

CREATE TABLE Справочник_типов_переключателей (
  Код_типа_переключателя serial PRIMARY KEY,
  Описание               varchar(255),
  Исполнение             varchar(255),
  Inom                   double precision,
  Unom                   double precision
);

CREATE TABLE Справочник_трансформаторов_тока (
  Код_типа_трансформатора       serial PRIMARY KEY,
  Описание                      varchar(255),
  Unom                          double precision,
  U_наиб_раб                    double precision,
  Inom_первич                   double precision,
  Inom_вторич                   double precision,
  Категория_внешней_изоляции    varchar(255),
  Iэлектродинам                 double precision,
  Код_класса_напряжения         double precision,
  Iтерм                         double precision,
  tтерм                         double precision,
  Масса                         double precision,
  Колич_втор_обм                integer,
  ClimaticAllocationID          integer,
  Код_класса_точности_1_обм     integer,
  Код_класса_точности_2_обм     integer,
  Код_класса_точности_3_обм     integer,
  Код_класса_точности_4_обм     integer,
  Код_класса_точности_5_обм     integer,
  Нагрузка_1_обм                double precision,
  Нагрузка_2_обм                double precision,
  Нагрузка_3_обм                double precision,
  Нагрузка_4_обм                double precision,
  Нагрузка_5_обм                double precision,
  Предел_крат_1_обм             integer,
  Предел_крат_2_обм             integer,
  Предел_крат_3_обм             integer,
  Предел_крат_4_обм             integer,
  Предел_крат_5_обм             integer,
  Длина                         double precision,
  Ширина                        double precision,
  Высота                        double precision,
  Период_капремонта             integer,
  Период_текремонта             integer,
  Период_поверки                integer,
  Код_климатического_исполнения integer,
  Код_категории_размещения      integer
);

CREATE TABLE Справочник_классов_точности_тр_тока (
  Код_класса_точности_тр_тока        serial PRIMARY KEY,
  Описание                           varchar(255),
  Относительная_точность_при_1проц   double precision,
  Относительная_точность_при_5проц   double precision,
  Относительная_точность_при_20проц  double precision,
  Относительная_точность_при_50проц  double precision,
  Относительная_точность_при_100проц double precision,
  Относительная_точность_при_120проц double precision
);

CREATE TABLE Справочник_трансформаторов_напряжения (
  Код_типа_трансформатора       serial PRIMARY KEY,
  Описание                      varchar(255),
  Unom                          double precision,
  Uнаиб_раб                     double precision,
  Unom_осн_вторич               double precision,
  Unom_доп_вторич               double precision,
  Код_класса_напряжения         integer,
  Snom                          double precision,
  Snom_дополнительная           double precision,
  Sпредельная                   double precision,
  Iтерм                         double precision,
  Время_терм                    double precision,
  Масса                         double precision,
  Масса_масла                   double precision,
  ClimaticAllocationID          integer,
  Код_класса_точности_тр_напр   integer,
  Длина                         double precision,
  Ширина                        double precision,
  Высота                        double precision,
  Unom_первич                   double precision,
  Является_однофазным           boolean,
  Является_емкостным            boolean,
  Период_капремонта             integer,
  Период_текремонта             integer,
  Период_поверки                integer,
  Код_климатического_исполнения integer,
  Код_категории_размещения      integer
);

CREATE TABLE Справочник_классов_точности_тр_напр (
  Код_класса_точности_тр_напр serial PRIMARY KEY,
  Описание                    varchar(255),
  Относительная_точность      double precision
);

CREATE TABLE Справочник_схем_соединения_нагрузки_ТТ (
  Код_схемы_соединения_нагрузки serial PRIMARY KEY,
  Описание                      varchar(255),
  Вид_КЗ                        varchar(255),
  Формула                       varchar(255)
);

CREATE TABLE Справочник_проводов (
  Код_типа_провода serial PRIMARY KEY,
  Описание         varchar(255),
  Материал         varchar(255),
  Pразрыв          double precision,
  Масса            double precision,
  Сечение          double precision
);

CREATE TABLE Спр_парам_проводов (
  Код_параметра_провода serial PRIMARY KEY,
  Количество_проводов   integer,
  Код_Unom_исп          integer,
  R0                    double precision,
  X0                    double precision,
  b0                    double precision,
  g0                    double precision,
  Imax                  double precision
);

CREATE TABLE Справочник_кабелей (
  Код_типа_кабеля       serial PRIMARY KEY,
  Описание              varchar(255),
  Материал              varchar(255),
  R0                    double precision,
  X0                    double precision,
  b0                    double precision,
  g0                    double precision,
  Количество_жил        integer,
  Сечение               double precision,
  Imax                  double precision,
  ImaxW                 double precision,
  Umax                  double precision,
  Код_класса_напряжения integer
);

CREATE TABLE Справочник_марок_тросов (
  Код_марки_троса     serial PRIMARY KEY,
  Описание            varchar(255),
  Сечение             double precision,
  Количество_проволок integer,
  Pразрыв             double precision,
  Масса               double precision
);

CREATE TABLE Справочник_видов_опор (
  Код_вида_опоры                serial PRIMARY KEY,
  Описание                      varchar(255),
  Назначение                    varchar(255),
  Количество_цепей              integer,
  Количество_фаз                integer,
  Код_вида_стойки               integer,
  Высота                        double precision,
  Количество_фундаментных_стоек integer,
  Код_типа_фундамента           integer,
  Код_расположения_проводов     integer,
  Количество_оттяжек            integer,
  Код_класса_напряжения         integer,
  Код_способа_сборки_опоры      integer,
  Max_угол_поворота             double precision,
  Тип_файла_чертежа             varchar(255),
  Код_типа_анкерной_плиты       integer,
  Код_типа_ригеля               integer,
  Код_марки_троса_оттяжек       integer,
  Масса                         double precision
);

CREATE TABLE Справочник_фундаментов_опор (
  Код_типа_фундамента serial PRIMARY KEY,
  Описание            varchar(255),
  Марка_бетона        integer,
  Расход_бетона       double precision,
  Расход_железа       double precision,
  Масса               double precision
);

CREATE TABLE Справочник_анкерных_плит (
  Код_вида_плиты serial PRIMARY KEY,
  Наименование   varchar(255),
  Масса          double precision,
  Высота         double precision,
  Длина          double precision,
  Ширина         double precision
);

CREATE TABLE Справочник_ригелей (
  Код_вида_ригеля      serial PRIMARY KEY,
  Условное_обозначение varchar(255),
  Масса                double precision,
  Высота               double precision,
  Длина                double precision,
  Ширина               double precision
);

CREATE TABLE Справочник_видов_стоек (
  Код_вида_стойки      serial PRIMARY KEY,
  Условное_обозначение varchar(255),
  Материал_стойки      varchar(255),
  Высота               double precision,
  Описание             varchar(255)
);

CREATE TABLE Справочник_подвесных_изоляторов (
  Код_подвесного_изолятора serial PRIMARY KEY,
  Описание                 varchar(255),
  Изолир_материал          varchar(255),
  Разруш_нагрузка          double precision,
  Высота                   double precision,
  Длина_изолир_части       double precision,
  Диаметр                  double precision,
  Диам_стержня             double precision,
  Диам_ребра               double precision,
  Диам_отверст             double precision,
  Пробив_напряж            double precision,
  Сухоразряд_напряж        double precision,
  Мокроразряд_напряж       double precision,
  Длина_пути_утеч          double precision,
  Масса                    double precision
);

CREATE TABLE Справочник_проходных_изоляторов (
  Код_проходного_изолятора serial PRIMARY KEY,
  Описание                 varchar(255),
  Unom                     double precision,
  Uисп                     double precision,
  Inom                     double precision,
  Pразр                    double precision,
  Длина                    double precision,
  Диаметр                  double precision,
  Диаметр_проводника       double precision
);

CREATE TABLE Справочник_опорных_изоляторов (
  Код_опорного_изолятора  serial PRIMARY KEY,
  Описание                varchar(255),
  Unom                    double precision,
  Uисп                    double precision,
  Fизгиб                  double precision,
  Длина_пути_утеч_класс_1 double precision,
  Длина_пути_утеч_класс_2 double precision,
  Высота                  double precision,
  Диаметр                 double precision,
  Масса                   double precision
);

CREATE TABLE Справочник_подставных_изоляторов (
  Код_подставного_изолятора serial PRIMARY KEY,
  Описание                  varchar(255),
  Unom                      double precision,
  Высота                    double precision,
  Диаметр                   double precision
);

CREATE TABLE Справочник_демпферов (
  Код_типа_демпфера    serial PRIMARY KEY,
  Описание             varchar(255),
  Масса_груза          double precision,
  Диаметр_груза        double precision,
  Длина_груза          double precision,
  Диаметр_троса        double precision,
  Длина_троса          double precision,
  Диаметр_губок_зажима double precision,
  Длина                double precision,
  Масса                double precision,
  Провес               double precision,
  Раб_частота_min      double precision,
  Раб_частота_max      double precision,
  Min_сеч_АС           double precision,
  Max_сеч_АС           double precision,
  Min_сеч_А_АН         double precision,
  Max_сеч_А_АН         double precision,
  Min_сеч_М            double precision,
  Max_сеч_М            double precision,
  Min_сеч_С_ПС_ПМС     double precision,
  Max_сеч_С_ПС_ПМС     double precision,
  Min_сеч_АЖ           double precision,
  Max_сеч_АЖ           double precision
);

CREATE TABLE Справочник_защитных_колец (
  Код_защитного_кольца serial PRIMARY KEY,
  Описание             varchar(255),
  Диаметр              double precision
);

CREATE TABLE Справочник_типов_арматуры (
  Код_типа_арматуры serial PRIMARY KEY,
  Описание          varchar(255),
  Тип               varchar(255),
  Назначение        varchar(255),
  Разруш_нагрузка   double precision,
  Масса             double precision
);

CREATE TABLE Справочник_типов_соединителей (
  Код_типа_соединителя serial PRIMARY KEY,
  Описание             varchar(255),
  Сечение              double precision,
  Длина                double precision,
  Толщ_стенок          double precision
);

CREATE TABLE Справочник_способов_монтажа (
  Код_способа_монтажа       serial PRIMARY KEY,
  Описание                  varchar(255),
  Число_прессований_обжатий integer
);

CREATE TABLE Спр_типов_участков (
  Код_типа_участка        serial PRIMARY KEY,
  Описание                varchar(255),
  Учитывать_в_длине_линии double precision
);

CREATE TABLE Справочник_типов_ячеек (
  Код_типа_ячейки    serial PRIMARY KEY,
  Описание           varchar(255),
  Тип                varchar(255),
  Unom_max           double precision,
  Количество_присоед integer,
  I_главных_цепей    double precision,
  Iэлектродинамич    double precision,
  Iтерм              double precision,
  tтерм              double precision,
  Inom_откл          double precision,
  Inom_присоед_min   double precision,
  Inom_присоед_max   double precision,
  Высота             double precision,
  Ширина             double precision,
  Глубина            double precision,
  Масса              double precision
);

CREATE TABLE Спр_синхронных_генераторов (
  Код_типа_генератора  serial PRIMARY KEY,
  Описание             varchar(255),
  Snom                 double precision,
  Pnom                 double precision,
  Частота_вращения     integer,
  КПД                  double precision,
  Inom_статора         double precision,
  Unom_статора         double precision,
  Inom_ротора          double precision,
  Unom_ротора          double precision,
  Iхх_ротора           double precision,
  Коэффициент_мощности double precision,
  ОКЗ                  double precision,
  Масса                double precision
);

CREATE TABLE Спр_синхронных_компенсаторов (
  Код_типа_компенсатора serial PRIMARY KEY,
  Описание              varchar(255),
  Snom                  double precision,
  Pnom                  double precision,
  Частота_вращения      integer,
  Inom_статора          double precision,
  Unom_статора          double precision,
  Inom_ротора           double precision,
  Unom_ротора           double precision,
  Iхх_ротора            double precision,
  Коэффициент_мощности  double precision,
  ОКЗ                   double precision,
  Масса                 double precision
);

CREATE TABLE Спр_синхронных_двигателей (
  Код_типа_двигателя   serial PRIMARY KEY,
  Описание             varchar(255),
  Snom                 double precision,
  Pnom                 double precision,
  Частота_вращения     integer,
  КПД                  double precision,
  Inom_статора         double precision,
  Unom_статора         double precision,
  Коэффициент_мощности double precision,
  ОКЗ                  double precision,
  Масса                double precision
);

CREATE TABLE Спр_асинхронных_двигателей (
  Код_типа_двигателя         serial PRIMARY KEY,
  Описание                   varchar(255),
  Линейное_напряжение        double precision,
  КПД                        double precision,
  Скольжение                 double precision,
  Pnom                       double precision,
  Частота_вращения           integer,
  Коэффициент_мощности       double precision,
  Крат_пускового_момента     double precision,
  Крат_максимального_момента double precision,
  Крат_минимального_момента  double precision,
  Крат_пускового_тока        double precision,
  Масса                      double precision
);

CREATE TABLE Справочник_измерительных_приборов (
  Код_типа_прибора              serial PRIMARY KEY,
  Описание                      varchar(255),
  Исполнение                    varchar(255),
  Sкатушки_напряжения           double precision,
  Sкатушки_тока                 double precision,
  Масса                         double precision,
  tраб_min                      double precision,
  tраб_max                      double precision,
  Группа                        varchar(255),
  Класс_точности                double precision,
  Тип                           integer,
  Вид_энергии                   varchar(255),
  Номинальное_напряжение        double precision,
  Ток_номинальный               double precision,
  Ток_максимальный              double precision,
  Период_поверки                integer,
  Разрядность_целая             integer,
  Разрядность_дробная           integer,
  Количество_фаз                integer,
  Ток_чувствительности          double precision,
  Срок_службы                   integer,
  Тип_интерфейса                varchar(255),
  Количество_импульсов          integer,
  Наличие_встр_журнала_событий  boolean,
  Количество_тарифов            integer,
  Количество_тарифных_зон       integer,
  Программирование_искл_дней    boolean,
  Резервное_питание             boolean,
  Хранение_профиля_нагрузки     boolean,
  Измерение_в_двух_направлениях boolean
);

CREATE TABLE Справочник_измеряемых_характеристик (
  Код_измеряемой_характеристики serial PRIMARY KEY,
  Единица_измерения             varchar(255),
  Прибор                        varchar(255),
  Величина                      varchar(255)
);

CREATE TABLE Пределы_измеряемых_величин (
  Код_предела      serial PRIMARY KEY,
  Значение_min     double precision,
  Код_величины_min integer,
  Значение_max     double precision,
  Код_величины_max integer,
  Примечание       varchar(255),
  Частота_тока_min double precision,
  Частота_тока_max double precision
);

CREATE TABLE Тип_прибора_изм_характеристика (
  Код_типа_прибора              integer NOT NULL,
  Код_измеряемой_характеристики integer NOT NULL,
  PRIMARY KEY (Код_типа_прибора, Код_измеряемой_характеристики)
);

CREATE TABLE Справочник_видов_работ (
  Код_вида_работы    serial PRIMARY KEY,
  Код_типа_объекта   integer,
  Описание           varchar(255),
  Нормативный_период double precision,
  Допуск_по_срокам   double precision,
  Группа_работ       varchar(255),
  Класс_работы       integer
);

CREATE TABLE Справочник_типов_измерений (
  Код_типа_измерения          serial PRIMARY KEY,
  Описание                    varchar(255),
  Код_типа_объекта            integer,
  Тип_значения                integer,
  Единица_измерения           varchar(255),
  Описание_параметра          varchar(255),
  Единица_измерения_параметра varchar(255),
  Тип_значения_параметра      integer
);

CREATE TABLE Справочник_типов_неисправностей (
  Код_типа_неисправности serial PRIMARY KEY,
  Описание               varchar(255),
  Код_типа_объекта       integer,
  Следствия              varchar(255),
  Единица_измерения      varchar(255)
);

CREATE TABLE Персонал (
  Код_работника   serial PRIMARY KEY,
  Фамилия         varchar(255),
  Код_организации integer,
  Имя             varchar(255),
  Отчество        varchar(255)
);

CREATE TABLE Организация (
  Код_организации                   serial PRIMARY KEY,
  Наименование                      varchar(255),
  Фактический_адрес                 varchar(255),
  Код_организационно_правовой_формы integer,
  Является_абонентом                boolean,
  Владеет_сетями                    boolean,
  Является_землепользователем       boolean,
  Является_органом_власти           boolean,
  Является_строительной             boolean,
  Реквизиты                         varchar(255),
  Юридический_адрес                 varchar(255),
  Полное_наименование               varchar(255),
  ИНН                               varchar(255),
  КПП                               varchar(255),
  ОКПО                              varchar(255),
  ОКВЭД                             varchar(255),
  ОГРН                              varchar(255),
  БИК                               varchar(255),
  Расчетный_счет                    varchar(255),
  Корреспондентский_счет            varchar(255),
  Контактная_информация             varchar(255)
);

CREATE TABLE Диспетчерское_управление (
  Код_диспетчерского_управления serial PRIMARY KEY,
  Наименование                  varchar(255),
  Код_главного_ДУ               integer
);

CREATE TABLE Справочник_заводов_изготовителей (
  Код_завода   serial PRIMARY KEY,
  Наименование varchar(255),
  Адрес        varchar(255)
);

CREATE TABLE Справочник_климатических_исполнений (
  Код_климатического_исполнения serial PRIMARY KEY,
  Описание                      varchar(255),
  Обозначение                   varchar(255)
);

CREATE TABLE ConsumingObjectTypes (
  TypeID      serial PRIMARY KEY,
  Description varchar(255),
  Category    integer
);

CREATE TABLE Справочник_тарифов (
  Код_тарифа         serial PRIMARY KEY,
  Описание           varchar(255),
  Наименование       varchar(255),
  Группа             varchar(255),
  Условие_применения varchar(255),
  Дата_ввода         timestamp,
  Дата_отмены        timestamp,
  Стоимость          double precision,
  Приоритет          integer
);

CREATE TABLE DictTrans2WWindingGroups (
  ID               serial PRIMARY KEY,
  Description      varchar(255),
  HVSchemeID       integer,
  LVSchemeID       integer,
  PhaseShift_HV_LV integer
);

CREATE TABLE DictTrans3WWindingGroups (
  ID               serial PRIMARY KEY,
  Description      varchar(255),
  HVSchemeID       integer,
  MVSchemeID       integer,
  LVSchemeID       integer,
  PhaseShift_HV_MV integer,
  PhaseShift_HV_LV integer
);

CREATE TABLE DictTransSWWindingGroups (
  ID                serial PRIMARY KEY,
  Description       varchar(255),
  HVSchemeID        integer,
  LV1SchemeID       integer,
  LV2SchemeID       integer,
  PhaseShift_HV_LV1 integer,
  PhaseShift_HV_LV2 integer
);

CREATE TABLE DictTransAutoWindingGroups (
  ID               serial PRIMARY KEY,
  Description      varchar(255),
  HVMVSchemeID     integer,
  LVSchemeID       integer,
  PhaseShift_HV_MV integer,
  PhaseShift_HV_LV integer
);
