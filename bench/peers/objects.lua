local n, sum = 300000, 0
for i = 1, n do
    local p = {x = i, y = i * 2, name = "point"}
    p.x = p.x + p.y
    sum = (sum + p.x + #p.name) % 1000003
end
print("objects " .. n .. " " .. sum)
