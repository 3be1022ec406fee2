-- The next order number of a new child comes from its owner's children
-- grouped by type: this index gives them in that order, and the largest
-- number of one type without reading the others.
CREATE INDEX IF NOT EXISTS Объект_владелец_тип_номер ON Объект (Код_объекта_владельца, Код_типа_объекта, Порядковый_номер);
