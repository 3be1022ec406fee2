-- The next order number of a new child is the largest number among its
-- owner's children of its type: this index gives it without reading the
-- owner's other children.
CREATE INDEX IF NOT EXISTS Объект_владелец_тип_номер ON Объект (Код_объекта_владельца, Код_типа_объекта, Порядковый_номер);
