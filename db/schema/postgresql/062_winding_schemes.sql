-- The winding schemes the cards offer are the program's own, by fixed keys
-- (a voltage transformer's are foreign keys since 057): every database holds
-- their rows, so a scheme chosen in a new database can be saved. A row of one
-- of these keys already there keeps its text.
INSERT INTO Справочник_схем_обмоток (Код_схемы_обмотки, Описание) VALUES
  (2, 'звезда'), (3, 'звезда с нейтралью'), (5, 'треугольник'), (7, 'звезда с нейтралью авто'),
  (8, 'зигзаг'), (9, 'зигзаг с нейтралью'), (10, 'звезда авто'), (11, 'прямая однофазная'),
  (12, 'прямая однофазная авто')
ON CONFLICT (Код_схемы_обмотки) DO NOTHING;
-- The keys handed out next stay clear of these; the column is named through
-- the catalogue (whether an unquoted name was folded depends on the
-- database's encoding).
SELECT setval(pg_get_serial_sequence('Справочник_схем_обмоток', attname),
              GREATEST((SELECT max(Код_схемы_обмотки) FROM Справочник_схем_обмоток), 12))
  FROM pg_attribute WHERE attrelid = 'Справочник_схем_обмоток'::regclass AND attnum = 1;
