-- The next order number of a new child is the largest number among its
-- owner's children of its type: this index gives it without reading the
-- owner's other children. Its first column serves every read by owner (the
-- tree walks); no index of the owner alone is kept beside it, which would
-- cost every insert and, its statistics stale after a batch of new
-- children, lead the planner to read all of an owner's children for one
-- type's largest number.
CREATE INDEX IF NOT EXISTS Объект_владелец_тип_номер ON Объект (Код_объекта_владельца, Код_типа_объекта, Порядковый_номер);
